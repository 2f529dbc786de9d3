* sum.asm - add up a table of bytes into a 16-bit total, and print it.
* sum.lim watches the total, so each record of sum.log shows it grow.

        INCLUDE "board.inc"

        ORG     USERRAM
START   LDX     #TABLE          X walks the table
        LDB     #COUNT          B counts the entries left
        CLRA
        STA     TOTAL
        STA     TOTAL+1
NEXT    LDA     ,X+             the next entry...
        ADDA    TOTAL+1         ...added to the low byte of the total
        STA     TOTAL+1
        LDA     TOTAL
        ADCA    #0              carry into the high byte
        STA     TOTAL
        DECB
        BNE     NEXT
        LDD     TOTAL
        JSR     PUTHEX4         prints 087f for the table below
        JSR     PUTNL
        RTS

TABLE   FCB     $10,$20,$30,$40,$50,$60,$70,$80
        FCB     $90,$A0,$B0,$C0,$D0,$E0,$F0,$FF
COUNT   EQU     *-TABLE
TOTAL   RMB     2

        END     START
