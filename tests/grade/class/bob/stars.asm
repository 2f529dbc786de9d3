* bob: counts up to the count instead of down to zero.
        INCLUDE "board.inc"

        ORG     USERRAM
START   LDX     #QUESTION
        JSR     PUTS
        JSR     GETCH
        SUBA    #'0'
        STA     COUNT
DROP    JSR     GETCH
        CMPA    #$0A
        BNE     DROP
        CLRB
NEXT    CMPB    COUNT
        BHS     END
        LDA     #'*'
        JSR     PUTCH
        INCB
        BRA     NEXT
END     JSR     PUTNL
        RTS

QUESTION FCC    "how many stars? "
        FCB     0
COUNT   RMB     1
        END     START
