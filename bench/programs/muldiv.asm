* muldiv.asm - 16x16 multiply and 32/16 divide, 256 times a round.
* Step k (1 to 256) forms a := a + $2F1B and b := (b + $0D05) OR $0101 (both from 0, modulo 65536),
* the product p = a * b (32 bits, four MULs) and c = the low byte of a, then divides p + c by b
* (shift and subtract, 16 steps). The answer: the sum of the quotients at RESULT and the sum of the
* remainders at RESULT2, both modulo 65536.

        INCLUDE "bench.inc"

STEPS   EQU     256

* Direct page variables.
OPA     EQU     $7F00           a (word)
OPB     EQU     $7F02           b (word), the divisor
P       EQU     $7F04           product, then dividend, four bytes, most significant first:
                                * P,P+1 end as the remainder and P+2,P+3 as the quotient
SUMQ    EQU     $7F08
SUMR    EQU     $7F0A
STEP    EQU     $7F0C           steps left (word)
SHIFTS  EQU     $7F0E           divide steps left

        ORG     $1000
START   LDS     #STACK
        LDA     #DPAGE
        TFR     A,DP
        SETDP   DPAGE

ROUND   LDD     #0
        STD     <OPA
        STD     <OPB
        STD     <SUMQ
        STD     <SUMR
        LDD     #STEPS
        STD     <STEP

ONE     LDD     <OPA
        ADDD    #$2F1B
        STD     <OPA
        LDD     <OPB
        ADDD    #$0D05
        ORA     #$01
        ORB     #$01
        STD     <OPB
        JSR     [MULVEC]        P := a * b
        LDB     <OPA+1          P := P + c
        CLRA
        ADDD    <P+2
        STD     <P+2
        LDD     <P
        ADCB    #0
        ADCA    #0
        STD     <P
        LBSR    DIV32
        LDD     <SUMQ
        ADDD    <P+2
        STD     <SUMQ
        LDD     <SUMR
        ADDD    <P
        STD     <SUMR
        LDX     <STEP
        LEAX    -1,X
        STX     <STEP
        LBNE    ONE

        LDD     <SUMQ
        STD     RESULT
        LDD     <SUMR
        STD     RESULT2
        LDX     ROUNDS
        LEAX    1,X
        STX     ROUNDS
        LBRA    ROUND

MULVEC  FDB     MUL16

* P := OPA * OPB, from the four byte products.
MUL16   LDA     <OPA+1
        LDB     <OPB+1
        MUL
        STD     <P+2            low * low
        LDA     <OPA
        LDB     <OPB
        MUL
        STD     <P              high * high
        LDA     <OPA
        LDB     <OPB+1
        MUL
        ADDD    <P+1            high * low, one byte up
        STD     <P+1
        BCC     MID2
        INC     <P
MID2    LDA     <OPA+1
        LDB     <OPB
        MUL
        ADDD    <P+1            low * high, one byte up
        STD     <P+1
        BCC     MULEND
        INC     <P
MULEND  RTS

* P,P+1 := P mod OPB and P+2,P+3 := P / OPB; the quotient must fit in a word.
DIV32   LDA     #16
        STA     <SHIFTS
DSTEP   ASL     <P+3            shift the dividend left; the quotient's bits come in at the bottom
        ROL     <P+2
        ROL     <P+1
        ROL     <P
        LDD     <P
        BCS     DSUB            a bit fell out: the remainder is larger than any divisor
        CMPD    <OPB
        LBLO    DNEXT
DSUB    SUBD    <OPB
        STD     <P
        INC     <P+3
DNEXT   DEC     <SHIFTS
        LBNE    DSTEP
        RTS

        END     START
