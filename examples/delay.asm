* delay.asm - wait one millisecond at 1 MHz: 1000 cycles, as ferrox-asm -c counts them in the listing.
*
*   ferrox-asm -c delay.asm     writes delay.obj and delay.lst, each instruction's cycles in the listing
*   in ferrox:  S delay.obj     L   g 1000      then  ferrox-trace stats delay.log
*
* LDX takes 3 cycles and RTS 5; each round takes LEAX -1,X (4+1) and BNE (3), 8 cycles. So
* 3 + 8 * ROUNDS + 5 = 1000 gives ROUNDS = 124.

ROUNDS  EQU     124

        ORG     $1000
START   LDX     #ROUNDS         3
LOOP    LEAX    -1,X            4+1: one round is 8 cycles
        BNE     LOOP            3
        RTS                     5

        END     START
