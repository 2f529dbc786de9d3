* crc16.asm - CRC-16 (polynomial $1021, MSB first, starting from $FFFF) over a 4 KiB buffer.
* The buffer is filled first with b(0) = 5 * 1 + $11 and b(i+1) = 5 * b(i) + $11, modulo 256.
* The answer is the CRC of the buffer.

        INCLUDE "bench.inc"

BUF     EQU     $2000
SIZE    EQU     4096
BITS    EQU     $7F00           direct: bits of the current byte still to go

        ORG     $1000
START   LDS     #STACK
        LDA     #DPAGE
        TFR     A,DP
        SETDP   DPAGE

ROUND   LDX     #BUF            fill the buffer
        LDB     #1
FILL    LDA     #5
        MUL                     B := low byte of 5 * B
        ADDB    #$11
        STB     ,X+
        CMPX    #BUF+SIZE
        BNE     FILL

        LDD     #$FFFF          D is the CRC
        LDX     #BUF
BYTE    EORA    ,X+             the next byte into the high half
        PSHS    B
        LDB     #8
        STB     <BITS
        PULS    B
BIT     ASLB                    shift the CRC left one bit ...
        ROLA
        BCC     NOPOLY
        EORA    #$10            ... and fold in the polynomial when a one fell out
        EORB    #$21
NOPOLY  DEC     <BITS
        BNE     BIT
        CMPX    #BUF+SIZE
        BNE     BYTE

        STD     RESULT
        LDX     ROUNDS
        LEAX    1,X
        STX     ROUNDS
        BRA     ROUND

        END     START
