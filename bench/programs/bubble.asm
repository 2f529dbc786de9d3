* bubble.asm - bubble sort of 256 unsigned words into ascending order.
* The words are first filled with w(i) = i * $9E37 modulo 65536. The answer folds the sorted words in
* order: h := (h rotated left one bit) + w, starting from h = 0.

        INCLUDE "bench.inc"

WORDS   EQU     $2000
COUNT   EQU     256
LAST    EQU     $7F00           direct: address of the last word of the unsorted part
SWAPPED EQU     $7F02           direct: non-zero when the pass swapped a pair

        ORG     $1000
START   LDS     #STACK
        LDA     #DPAGE
        TFR     A,DP
        SETDP   DPAGE

ROUND   LDX     #WORDS          fill
        LDD     #0
FILL    STD     ,X++
        ADDD    #$9E37
        CMPX    #WORDS+2*COUNT
        BNE     FILL

        LDX     #WORDS+2*COUNT-2
        STX     <LAST
PASS    CLR     <SWAPPED
        LDX     #WORDS
PAIR    CMPX    <LAST           each pair up to the unsorted part's end
        BHS     PASSEND
        LDD     ,X
        CMPD    2,X
        BLS     INORDER
        LDU     2,X             swap the pair
        STU     ,X
        STD     2,X
        INC     <SWAPPED
INORDER LEAX    2,X
        BRA     PAIR
PASSEND LDX     <LAST           the largest word of the pass is now in place
        LEAX    -2,X
        STX     <LAST
        TST     <SWAPPED
        BNE     PASS

        LDX     #WORDS          fold the sorted words
        LDD     #0
FOLD    ASLB                    rotate D left one bit
        ROLA
        ADCB    #0
        ADDD    ,X++
        CMPX    #WORDS+2*COUNT
        BNE     FOLD

        STD     RESULT
        LDX     ROUNDS
        LEAX    1,X
        STX     ROUNDS
        BRA     ROUND

        END     START
