* nina: keeps the count in STARS, not STARS: right output, but --cells STARS names nothing of hers.
        INCLUDE "board.inc"

        ORG     USERRAM
START   LDX     #ASK
        JSR     PUTS
        JSR     GETCH           the digit
        SUBA    #'0'
        STA     STARS
SKIP    JSR     GETCH           the rest of the line, up to its LF
        CMPA    #$0A
        BNE     SKIP
        LDB     STARS
        BEQ     DONE
LOOP    LDA     #'*'
        JSR     PUTCH
        DECB
        BNE     LOOP
DONE    JSR     PUTNL
        RTS

ASK     FCC     "how many stars? "
        FCB     0
STARS   RMB     1

        END     START
