* warnings, -D, DIRECT and the comment rule
        IFDEF FUZZ
        DIRECT $20
        ENDIF
        ORG  $1000
        LDA  #300        * truncated
        FCB  256,-129
        LDA  <$1234
        LDA  0,X+
        LDD  -32769,X
        DAA
        SYNC
        CWAI #$EF
X       EQU  $FF00    * note
        LDX  #TABLE  * start of table
        LDA  #(X / 8 / 4)
        LDA  #';'
        FCC  ;AB;
        FCC  |AB|
        TFR  A, B
TABLE   FILL $FF, $1040-*
