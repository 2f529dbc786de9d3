* calls.asm - what a debugger must follow: a subroutine that returns past the string after its call,
* one that returns without RTS, nested calls, stores plain, indexed and pushed, and in the end a
* code the board does not run.

        INCLUDE "board.inc"

        ORG     USERRAM
START   LDS     #$7F00
        JSR     PRINTI
        FCC     "Hello"
        FCB     0
AFTER   LDA     #$11
        STA     CELL            a plain store
        LDX     #CELL
        LDB     #$22
        STB     1,X             an indexed store, to CELL+1
        LDD     #$3344
        PSHS    D               a push
        PULS    D
        LDA     CELL            a read
        JSR     OWNWAY
BACK    JSR     OUTER
        BRA     DONE

* Prints the string that follows the call, and returns past it.
PRINTI  PULS    X
PLOOP   LDA     ,X+
        BEQ     PEND
        JSR     PUTCH
        BRA     PLOOP
PEND    PSHS    X
        RTS

* Returns its own way: takes the return address off the stack and jumps to it.
OWNWAY  PULS    Y
        JMP     ,Y

OUTER   BSR     INNER
        RTS
INNER   NOP
        RTS

DONE    FCB     $01             not an instruction of the 6809
        RTS
CELL    RMB     2

        END     START
