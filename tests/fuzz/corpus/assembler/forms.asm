* every kind of line, briefly
        INCLUDE "board.inc"
        ORG $1000
START   LDX #MSG
        LDA 5,X
        LDB [,Y++]
        LEAU -300,PCR
        STD >$2000
        PSHS A,B,X,CC
        PULU Y,DP
        TFR X,Y
        EXG A,B
        CMPD [$1234]
        LBRA FAR
COUNT   SET 3
        IF COUNT>2
        FCB 1,2,'c,%101,@17
        ELSE
        FDB 0
        ENDIF
TWICE   MACRO
        FCB \1,\1
        ENDM
        TWICE $41
MSG     FCC "text"
        FCN "end"
        RMB 4
        ALIGN 16
        FILL $ff,3
FAR     RTS
        END START
