         NAM  TWOPASS
FLAG     EQU  $40
SIZE2    EQU  COUNT*2        derived from a forward reference
         ORG  $1000
START    LDA  FLAG           backward, in the direct page
         LDA  BUF            forward: extended
         LDA  <BUF           forced direct stays direct
         LEAY MSG,PCR        forward: 16-bit offset
         LDB  COUNT,X        forward: 16-bit offset
         LDB  SIZE2,X        forward too, through SIZE2
         LDB  2,X            a number: 5-bit
         BRA  LOOP
LOOP     LDA  #*-START/2+$7F left to right
         JMP  START
MSG      FCC  'OK'
         FCB  0
BUF      EQU  $41
COUNT    EQU  4
         END  START
