* A student's program with a typo, for the real editors' tests.
        INCLUDE "board.inc"
        ORG     USERRAM
START   LDA     #'!'
        JSR     PUTZ
        BRA     START
