* key.asm - ask for a key, then show it and its code in hexadecimal. Type a letter and Enter.
* (A program gets the whole typed line, then CR and LF: the key is its first character.)

        INCLUDE "board.inc"

        ORG     USERRAM
START   LDX     #ASK
        JSR     PUTS            the question
        JSR     GETCH           the key
        TFR     A,B
SKIP    JSR     GETCH           drop the rest of the line, up to its LF
        CMPA    #$0A
        BNE     SKIP
        LDX     #GOT
        JSR     PUTS
        TFR     B,A
        JSR     PUTCH
        LDX     #CODE
        JSR     PUTS
        TFR     B,A
        JSR     PUTHEX2
        JSR     PUTNL
        RTS

ASK     FCC     "press a key: "
        FCB     0
GOT     FCC     "you pressed "
        FCB     0
CODE    FCC     ", code "
        FCB     0

        END     START
