* echo.asm - reads a line and prints it back.

        INCLUDE "board.inc"

        ORG     USERRAM
START   LDX     #BUF
GET     JSR     GETCH
        CMPA    #$0D
        BEQ     GOT
        STA     ,X+
        BRA     GET
GOT     CLR     ,X
        LDX     #BUF
        JSR     PUTS
        JSR     PUTNL
        RTS
BUF     RMB     64

        END     START
