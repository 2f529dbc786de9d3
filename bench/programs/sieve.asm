* sieve.asm - the sieve of Eratosthenes over 8 KiB: one flag byte for each number below 8192.
* The answer is the number of primes below 8192.

        INCLUDE "bench.inc"

FLAGS   EQU     $2000           flag of n at FLAGS+n: non-zero while n may be prime
SIZE    EQU     8192

        ORG     $1000
START   LDS     #STACK
ROUND   LDX     #FLAGS          every flag set, two at a time
        LDD     #$0101
FILL    STD     ,X++
        CMPX    #FLAGS+SIZE
        BLO     FILL

        LDY     #0              Y counts the primes
        LDU     #FLAGS+2        U points at the flag of n
        LDD     #2              D is n
NEXT    TST     ,U
        BEQ     SKIP            crossed out: not a prime
        LEAY    1,Y
        LEAX    D,U             X at the flag of 2n ...
MARK    CMPX    #FLAGS+SIZE
        BHS     SKIP
        CLR     ,X              ... crossing out every multiple of n
        LEAX    D,X
        BRA     MARK
SKIP    LEAU    1,U
        ADDD    #1
        CMPD    #SIZE
        BLO     NEXT

        STY     RESULT
        LDX     ROUNDS
        LEAX    1,X
        STX     ROUNDS
        BRA     ROUND

        END     START
