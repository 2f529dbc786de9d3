* mike: named the start MAIN, after his text; g START cannot start him, g {start} can.
        INCLUDE "board.inc"

        ORG     USERRAM
ASK     FCC     "how many stars? "
        FCB     0
MAIN    LDX     #ASK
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

COUNT   RMB     1

        END     MAIN
