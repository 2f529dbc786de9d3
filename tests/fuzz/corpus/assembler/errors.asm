 ORG $fff8
 FDB 1,2,3,4,5,6
 LDA #$1ff
 bogus
 IF 1
