* oscar: "How many stars?" in capitals and with two spaces: right only when compared loosely.
        INCLUDE "board.inc"

        ORG     USERRAM
START   LDX     #ASK
        JSR     PUTS
        JSR     GETCH           the digit
        SUBA    #'0'
        STA     COUNT
SKIP    JSR     GETCH           the rest of the line, up to its LF
        CMPA    #$0A
        BNE     SKIP
        LDB     COUNT
        BEQ     DONE
LOOP    LDA     #'*'
        JSR     PUTCH
        DECB
        BNE     LOOP
DONE    JSR     PUTNL
        RTS

ASK     FCC     "How Many  stars? "
        FCB     0
COUNT   RMB     1

        END     START
