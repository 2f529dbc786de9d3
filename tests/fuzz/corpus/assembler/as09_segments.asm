; as09 style: variables in BSS, the header and code in CODE
        DIRECT $C8
        BSS
        ORG  $C880
score   DS   2
lives   DB   0
        CODE
        ORG  $0000
        DB   "g GCE 1982",$80
        DW   $F000
start   LDA  #3
        STA  lives
        LDD  #0
        STD  score
        BRA  start
        DATA
        ORG  $0100
table   DW   start,score

