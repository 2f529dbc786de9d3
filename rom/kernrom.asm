* kernrom.asm - the resident monitor of the ferrox 6809 board.
*
* Commands (lines typed on the terminal):
*   d [addr]              dump 256 bytes from addr (d alone goes on where the last dump ended)
*   m addr  hh hh ... hh  write up to 16 bytes from addr; nothing is written if a value is bad
*   s                     receive an object program: record lines "@aaaa dd..dd[cc]" up to a
*                         line that ends in E
*   g addr                call the program at addr; when it returns the monitor prompts again
*
* The terminal is served by the simulator at fixed instruction addresses: it marks the line
* ready after the instruction at $FDD6, sends the character in the data cell after the one at
* $FDDF, and fills the receive buffer after the one at $FDE5, which runs only while that buffer
* is empty. Cold start is at $FE09, the command loop at $FE3A, and a program called by g returns
* to $FE89. All RAM is addressed extended, so a program may leave DP anywhere.

* Terminal cells and the receive ring buffer
STATUS  EQU     $8000           line status: bit 1 set when a character can be sent
DATA    EQU     $8001           character to send
TXREADY EQU     $02
WRPTR   EQU     $0012           receive buffer write pointer, kept by the terminal side
RDPTR   EQU     $0014           receive buffer read pointer, kept by the monitor
LRVBF   EQU     $0300           receive buffer, a ring up to LRVEND
LRVEND  EQU     $0F00

* Monitor variables
DUMPAT  EQU     $0016           where the next d starts
VALUE   EQU     $0018           number being read by GETHEX
DIGITS  EQU     $001A           digits read by GETHEX
TARGET  EQU     $001C           address an m command writes to
COUNT   EQU     $001E           values of an m command
RADDR   EQU     $0020           load address of an object record
RSUM    EQU     $0022           checksum of an object record
RECORDS EQU     $0024           records loaded by s
LINENO  EQU     $0026           object text line number
LASTCH  EQU     $0028           last character of a received line

LRDBF   EQU     $0100           the command line, zero-terminated
LINEMAX EQU     128
LPRBF   EQU     $0F00           staging for the bytes of an m command or an object record
STACK   EQU     $1000           the stack grows down from here
GOCALL  EQU     $FE87           JSR ,X: its return address is $FE89

LF      EQU     $0A
CR      EQU     $0D
SPACE   EQU     $20

*****************************************************************************
* The monitor's main code

        ORG     $F000

* Cold start, after the stack is set: pointers, banner, command loop.
COLDINI CLRA
        TFR     A,DP
        LDX     #LRVBF
        STX     >WRPTR
        STX     >RDPTR
        LDX     #$1000
        STX     >DUMPAT
        LDX     #BANNER
        JSR     PUTS
        JMP     LOOP

* The command loop proper: prompt, read a line, dispatch on its first character.
MAIN    LDX     #PROMPT
        JSR     PUTS
        JSR     GETLINE
        JSR     SKIPSP
        LDA     ,X+
        BEQ     MAIN
        CMPA    #'d'
        LBEQ    CMDD
        CMPA    #'m'
        LBEQ    CMDM
        CMPA    #'s'
        LBEQ    CMDS
        CMPA    #'g'
        LBEQ    CMDG
        LDX     #MSGUNK
        JSR     PUTS
        JMP     LOOP

BADARG  LDX     #MSGADDR
        JSR     PUTS
        JMP     LOOP

* d [addr]: sixteen lines of "aaaa: hh hh ... hh  cccccccccccccccc"
CMDD    JSR     SKIPSP
        LDA     ,X
        BEQ     DFROM
        JSR     GETHEX
        BCS     BADARG
        STD     >DUMPAT
DFROM   LDX     >DUMPAT
        LDB     #16
DLINE   PSHS    B
        TFR     X,D
        JSR     PUTHEX4
        LDA     #':'
        JSR     PUTC
        LDB     #16
DBYTE   LDA     #SPACE
        JSR     PUTC
        LDA     ,X+
        JSR     PUTHEX2
        DECB
        BNE     DBYTE
        LDA     #SPACE
        JSR     PUTC
        JSR     PUTC
        LEAX    -16,X
        LDB     #16
DCHAR   LDA     ,X+
        CMPA    #SPACE
        BLO     DDOT
        CMPA    #$7E
        BLS     DSHOW
DDOT    LDA     #'.'
DSHOW   JSR     PUTC
        DECB
        BNE     DCHAR
        JSR     PUTNL
        PULS    B
        DECB
        BNE     DLINE
        STX     >DUMPAT
        JMP     LOOP

* m addr  hh hh ... hh: all values are checked before any is written.
CMDM    JSR     GETHEX
        BCS     BADARG
        STD     >TARGET
        CLR     >COUNT
        LDU     #LPRBF
MVALUE  JSR     SKIPSP
        LDA     ,X
        BEQ     MWRITE
        LDA     >COUNT
        CMPA    #16
        BHS     MMANY
        JSR     GETHEX
        BCS     MBAD
        TSTA
        BNE     MBAD
        STB     ,U+
        INC     >COUNT
        BRA     MVALUE
MWRITE  LDB     >COUNT
        BEQ     MUSAGE
        LDX     >TARGET
        LDU     #LPRBF
MCOPY   LDA     ,U+
        STA     ,X+
        DECB
        BNE     MCOPY
        JMP     LOOP
MBAD    LDX     #MSGVAL
        BRA     MSAY
MMANY   LDX     #MSGMANY
        BRA     MSAY
MUSAGE  LDX     #MSGMUSE
MSAY    JSR     PUTS
        JMP     LOOP

* g addr: call the program through GOCALL, so that its RTS lands on $FE89.
CMDG    JSR     GETHEX
        LBCS    BADARG
        TFR     D,X
        JMP     GOCALL

* s: object text up to a line ending in E. Nothing is printed before the text has arrived.
CMDS    LDD     #0
        STD     >RECORDS
        STD     >LINENO
SLINE   JSR     GETRAW
        LDD     >LINENO
        ADDD    #1
        STD     >LINENO
        LDA     ,X
        CMPA    #'@'
        BNE     SEND
        JSR     RECORD
        BCC     SGOOD
        LDX     #MSGREC
        JSR     PUTS
        LDD     >LINENO
        JSR     PUTHEX4
        JSR     PUTNL
        BRA     SEND
SGOOD   LDD     >RECORDS
        ADDD    #1
        STD     >RECORDS
SEND    LDA     >LASTCH
        CMPA    #'E'
        BNE     SLINE
        LDX     #MSGLOAD
        JSR     PUTS
        LDD     >RECORDS
        JSR     PUTHEX4
        LDX     #MSGRECS
        JSR     PUTS
        JMP     LOOP

* One record line at X: "@aaaa dddd...dd" with sixteen bytes and an optional checksum.
* Loads it and returns C clear, or returns C set and loads nothing.
RECORD  LEAX    1,X
        BSR     HEXBYTE
        BCS     RBAD
        STA     >RADDR
        BSR     HEXBYTE
        BCS     RBAD
        STA     >RADDR+1
        ADDA    >RADDR
        STA     >RSUM
        LDA     ,X+
        BEQ     RBAD
        LDU     #LPRBF
        LDB     #16
RBYTE   BSR     HEXBYTE
        BCS     RBAD
        STA     ,U+
        ADDA    >RSUM
        STA     >RSUM
        DECB
        BNE     RBYTE
        LDA     ,X
        BEQ     RLOAD
        CMPA    #CR
        BEQ     RLOAD
        BSR     HEXBYTE
        BCS     RBAD
        CMPA    >RSUM
        BNE     RBAD
RLOAD   LDX     >RADDR
        LDU     #LPRBF
        LDB     #16
RCOPY   LDA     ,U+
        STA     ,X+
        DECB
        BNE     RCOPY
        ANDCC   #$FE
        RTS
RBAD    ORCC    #$01
        RTS

* Two hexadecimal digits at X into A, X past them; C set when either is not a digit. B is kept.
HEXBYTE PSHS    B
        LDA     ,X+
        BSR     HEXVAL
        BCS     HBBAD
        LSLA
        LSLA
        LSLA
        LSLA
        TFR     A,B
        LDA     ,X+
        BSR     HEXVAL
        BCS     HBBAD
        PSHS    B
        ORA     ,S+
        PULS    B
        ANDCC   #$FE
        RTS
HBBAD   PULS    B
        ORCC    #$01
        RTS

* The digit in A as its value 0-15; C set when A is not a hexadecimal digit.
HEXVAL  CMPA    #'0'
        BLO     HVBAD
        CMPA    #'9'
        BLS     HVDIGIT
        ORA     #$20
        CMPA    #'a'
        BLO     HVBAD
        CMPA    #'f'
        BHI     HVBAD
        SUBA    #'a'-10
        ANDCC   #$FE
        RTS
HVDIGIT SUBA    #'0'
        ANDCC   #$FE
        RTS
HVBAD   ORCC    #$01
        RTS

* A hexadecimal number at X (after spaces) into D, X past it. C set when there is no digit,
* or when the number runs into something other than a space or the end of the line.
GETHEX  BSR     SKIPSP
        LDD     #0
        STD     >VALUE
        STA     >DIGITS
GHDIGIT LDA     ,X
        BSR     HEXVAL
        BCS     GHEND
        LEAX    1,X
        PSHS    A
        LDD     >VALUE
        LSLB
        ROLA
        LSLB
        ROLA
        LSLB
        ROLA
        LSLB
        ROLA
        ORB     ,S+
        STD     >VALUE
        INC     >DIGITS
        BRA     GHDIGIT
GHEND   LDA     ,X
        BEQ     GHCHECK
        CMPA    #SPACE
        BNE     GHBAD
GHCHECK TST     >DIGITS
        BEQ     GHBAD
        LDD     >VALUE
        ANDCC   #$FE
        RTS
GHBAD   ORCC    #$01
        RTS

* X past any spaces.
SKIPSP  LDA     ,X
        CMPA    #SPACE
        BNE     SKDONE
        LEAX    1,X
        BRA     SKIPSP
SKDONE  RTS

* A command line into LRDBF, zero-terminated, without CR; X at its start. Characters past
* LINEMAX are dropped.
GETLINE LDX     #LRDBF
GLCHAR  JSR     GETC
        CMPA    #LF
        BEQ     GLEND
        CMPA    #CR
        BEQ     GLCHAR
        CMPX    #LRDBF+LINEMAX-1
        BHS     GLCHAR
        STA     ,X+
        BRA     GLCHAR
GLEND   CLR     ,X
        LDX     #LRDBF
        RTS

* A line of object text into LRDBF as received (CR kept), with its last character in LASTCH.
GETRAW  LDX     #LRDBF
        CLR     >LASTCH
GRCHAR  JSR     GETC
        CMPA    #LF
        BEQ     GREND
        STA     >LASTCH
        CMPX    #LRDBF+LINEMAX-1
        BHS     GRCHAR
        STA     ,X+
        BRA     GRCHAR
GREND   CLR     ,X
        LDX     #LRDBF
        RTS

*****************************************************************************
* Services for user programs (through the table at $FF00). Each keeps every register it does
* not return, CC included.

PUTCH   PSHS    CC
        JSR     PUTC
        PULS    CC,PC

GETCH   PSHS    CC
        JSR     GETC
        PULS    CC,PC

PUTS    PSHS    CC,A,X
PSCHAR  LDA     ,X+
        BEQ     PSEND
        JSR     PUTC
        BRA     PSCHAR
PSEND   PULS    CC,A,X,PC

PUTHEX2 PSHS    CC,A
        LSRA
        LSRA
        LSRA
        LSRA
        BSR     PUTNIB
        LDA     1,S
        ANDA    #$0F
        BSR     PUTNIB
        PULS    CC,A,PC

PUTNIB  ADDA    #'0'
        CMPA    #'9'
        BLS     PNOUT
        ADDA    #'a'-'9'-1
PNOUT   JMP     PUTC

PUTHEX4 PSHS    CC
        BSR     PUTHEX2
        EXG     A,B
        BSR     PUTHEX2
        EXG     A,B
        PULS    CC,PC

PUTNL   PSHS    CC,A
        LDA     #LF
        JSR     PUTC
        PULS    CC,A,PC

*****************************************************************************
* SWI, SWI2, SWI3: show the stacked registers and go back to the monitor through $FE89.

SWIH    LDX     #TXTSWI
        BRA     SWISHOW
SWI2H   LDX     #TXTSWI2
        BRA     SWISHOW
SWI3H   LDX     #TXTSWI3
SWISHOW TFR     S,U
        JSR     PUTS
        LDX     #TXTPC
        JSR     PUTS
        LDD     10,U
        JSR     PUTHEX4
        LDX     #TXTA
        JSR     PUTS
        LDA     1,U
        JSR     PUTHEX2
        LDX     #TXTB
        JSR     PUTS
        LDA     2,U
        JSR     PUTHEX2
        LDX     #TXTX
        JSR     PUTS
        LDD     4,U
        JSR     PUTHEX4
        LDX     #TXTY
        JSR     PUTS
        LDD     6,U
        JSR     PUTHEX4
        LDX     #TXTU
        JSR     PUTS
        LDD     8,U
        JSR     PUTHEX4
        LDX     #TXTS
        JSR     PUTS
        TFR     U,D
        ADDD    #12
        JSR     PUTHEX4
        LDX     #TXTDP
        JSR     PUTS
        LDA     3,U
        JSR     PUTHEX2
        LDX     #TXTCC
        JSR     PUTS
        LDA     ,U
        JSR     PUTHEX2
        JSR     PUTNL
        JMP     $FE89

*****************************************************************************
* Texts

BANNER  FCC     "ferrox 6809 monitor - commands: d [addr], m addr hh.., s, g addr"
        FCB     LF,0
PROMPT  FCC     "> "
        FCB     0
MSGUNK  FCC     "unknown command: use d, m, s or g (? lists the simulator's own)"
        FCB     LF,0
MSGADDR FCC     "bad address"
        FCB     LF,0
MSGVAL  FCC     "bad value: nothing written"
        FCB     LF,0
MSGMANY FCC     "at most 16 values: nothing written"
        FCB     LF,0
MSGMUSE FCC     "usage: m addr  hh hh ... hh"
        FCB     LF,0
MSGREC  FCC     "bad record in line "
        FCB     0
MSGLOAD FCC     "loaded "
        FCB     0
MSGRECS FCC     " records"
        FCB     LF,0
TXTSWI  FCC     "swi"
        FCB     0
TXTSWI2 FCC     "swi2"
        FCB     0
TXTSWI3 FCC     "swi3"
        FCB     0
TXTPC   FCC     " pc="
        FCB     0
TXTA    FCC     " a="
        FCB     0
TXTB    FCC     " b="
        FCB     0
TXTX    FCC     " x="
        FCB     0
TXTY    FCC     " y="
        FCB     0
TXTU    FCC     " u="
        FCB     0
TXTS    FCC     " s="
        FCB     0
TXTDP   FCC     " dp="
        FCB     0
TXTCC   FCC     " cc="
        FCB     0

*****************************************************************************
* The terminal routines, at the addresses the simulator watches.

        ORG     $FDD4
* Send the character in A. B is kept.
PUTC    PSHS    B
OUTWAIT LDB     >STATUS         $FDD6: the line is marked ready after this
        BITB    #TXREADY
        BEQ     OUTWAIT
        PULS    B
        STA     >DATA           $FDDF: the character goes out after this
        RTS

* Wait for a character from the receive buffer and return it in A. X is kept.
GETC    BRA     GETC0
INWAIT  NOP                     $FDE5: reached only while the buffer is empty
GETCHK  LDX     >RDPTR
        CMPX    >WRPTR
        BEQ     INWAIT
        LDA     ,X+
        CMPX    #LRVEND
        BLO     GETCNXT
        LDX     #LRVBF
GETCNXT STX     >RDPTR
        PULS    X,PC
GETC0   PSHS    X
        BRA     GETCHK

        ORG     $FE09
COLD    LDS     #STACK          cold start
        JMP     COLDINI

        ORG     $FE3A
LOOP    LDS     #STACK          the command loop: safe to enter at any time
        JMP     MAIN

        ORG     GOCALL
        JSR     ,X              g: call the user program
USEREND LDS     #STACK          $FE89: where a user program ends, with any S
        CLRA
        TFR     A,DP
        JMP     LOOP

*****************************************************************************
* Services table and vectors

        ORG     $FF00
        JMP     PUTCH           $FF00 print A
        JMP     GETCH           $FF03 read a character into A
        JMP     PUTS            $FF06 print the string at X
        JMP     PUTHEX2         $FF09 print A in hexadecimal
        JMP     PUTHEX4         $FF0C print D in hexadecimal
        JMP     PUTNL           $FF0F print a newline

        ORG     $FFF2
        FDB     SWI3H           SWI3
        FDB     SWI2H           SWI2
        FDB     COLD            FIRQ (never raised)
        FDB     COLD            IRQ (never raised)
        FDB     SWIH            SWI
        FDB     COLD            NMI (never raised)
        FDB     COLD            reset

        END
