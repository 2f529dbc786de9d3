* hello.asm - print a greeting through the monitor's services, then return to the monitor.
*
*   ferrox-asm hello.asm        writes hello.obj and hello.lst
*   in ferrox:  S hello.obj     then  g 1000

        INCLUDE "board.inc"

        ORG     USERRAM
START   LDX     #GREETING
        JSR     PUTS
        LDA     #'!'
        JSR     PUTCH
        JSR     PUTNL
        RTS                     back to the monitor

GREETING FCC    "hello, 6809"
        FCB     0

        END     START
