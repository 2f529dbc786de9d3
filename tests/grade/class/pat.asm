* pat: a line of her own first, then one star too many (BPL).
        INCLUDE "board.inc"

        ORG     USERRAM
START   LDX     #BY
        JSR     PUTS
        JSR     PUTNL
        LDX     #ASK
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
        BPL     LOOP
DONE    JSR     PUTNL
        RTS

ASK     FCC     "how many stars? "
        FCB     0
COUNT   RMB     1
BY      FCC     "(stars by pat)"
        FCB     0

        END     START
