* fibonacci.asm - fib(20) by the doubly recursive definition: fib(0) = 0, fib(1) = 1,
* fib(n) = fib(n-1) + fib(n-2). Every call goes through JSR or BSR and saves what it uses on S.
* The answer is fib(20).

        INCLUDE "bench.inc"

N       EQU     20

        ORG     $1000
START   LDS     #STACK
ROUND   LDD     #N
        JSR     FIB
        STD     RESULT
        LDX     ROUNDS
        LEAX    1,X
        STX     ROUNDS
        BRA     ROUND

* D := fib(D). Keeps X.
FIB     CMPD    #2
        BLO     FIBEND          fib(0) = 0, fib(1) = 1
        PSHS    X
        SUBD    #1
        PSHS    D               n-1
        BSR     FIB
        TFR     D,X             X := fib(n-1)
        PULS    D
        SUBD    #1
        PSHS    X
        JSR     FIB             D := fib(n-2)
        ADDD    ,S++            ; plus fib(n-1)
        PULS    X,PC
FIBEND  RTS

        END     START
