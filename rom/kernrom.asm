* kernrom.asm - the resident monitor of the ferrox 6809 board.
*
* Commands (lines typed on the terminal):
*   d [addr]              dump 256 bytes from addr (d alone goes on where the last dump ended)
*   m addr  hh hh ... hh  write up to 16 bytes from addr; nothing is written if a value is bad
*   s                     receive an object program: record lines "@aaaa dd..dd[cc]" up to a
*                         line that ends in E
*   g addr                call the program at addr; when it returns the monitor prompts again
*   b [addr]              set a breakpoint at addr (at most 8); b alone lists them
*   k [addr]              remove the breakpoint at addr; k alone removes them all
*   c                     continue the stopped program from its kept registers
*   t                     run one instruction of the stopped program and stop again
*   n                     as t, but a call (JSR, BSR, LBSR) runs until it returns
*   r                     show the kept registers of the stopped program
*   u [addr]              disassemble 16 instructions from addr (alone: on from the last u, else
*                         from the stopped program's pc)
*   h                     list the commands
*
* A program stops at a breakpoint, after t or n, at its own SWI, or at the ABORT key (NMI); the
* monitor then keeps its
* registers at KEPTCC..KEPTS (board.inc). Breakpoints are SWI codes that sit in memory only while
* the program runs: whenever the monitor has control the program's own bytes are back in place.
* The monitor's own stack is below $0300, apart from any stack of the program, so a stopped
* program's stack stays as it was.
*
* The terminal is served by the simulator at fixed instruction addresses: it marks the line
* ready after the instruction at $FDD6, sends the character in the data cell after the one at
* $FDDF, and fills the receive buffer after the one at $FDE5, which runs only while that buffer
* is empty. Cold start is at $FE09, the command loop at $FE3A, and a program called by g returns
* to $FE89. All RAM is addressed extended, so a program may leave DP anywhere.

KERNROM EQU     1               board.inc: only the kept registers
        INCLUDE "board.inc"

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
UNEXT   EQU     $002A           where the next u starts
UHAVE   EQU     $002C           non-zero once u has shown something
STOPPED EQU     $002D           non-zero while a program is stopped and its registers are kept
PLACED  EQU     $002E           non-zero while the breakpoints' SWI codes are in memory
MODE    EQU     $002F           why the program runs one instruction: RUNSTEP, RUNCONT, or 0
STEPAT  EQU     $0030           where that instruction's SWI sits
STEPSAV EQU     $0032           the byte it replaced
SWIEND  EQU     $0033           set when the program's own SWI passes $FE89: it stays stopped
IADDR   EQU     $0034           the decoded instruction: its address,
IOP     EQU     $0036           its code (after a page prefix),
IMNEM   EQU     $0037           its mnemonic number, 0 when the processor does not accept it,
IFORM   EQU     $0038           flow * 16 + form, from opcodes.inc,
IPB     EQU     $0039           its postbyte,
IARG    EQU     $003A           where its offset, address or value starts,
INEXT   EQU     $003C           and where the processor goes on after it
EADDR   EQU     $003E           scratch word: a register value while EXG is done
KEPT    EQU     KEPTCC          the kept registers, $0040-$004D (board.inc)
WORK    EQU     $004E           scratch
FIRST   EQU     $004F           scratch
BPTAB   EQU     $0050           breakpoints: address, original byte, in use; BPMAX of them
BPMAX   EQU     8
BPEND   EQU     BPTAB+4*BPMAX
CONDRUN EQU     $0070           a branch built here decides a condition on the kept CC (the
*                               simulator knows it as monitor code: core/memory_map.h)
PLIST   EQU     $0077           register list being pulled
POTHER  EQU     $0078           where bit 6 of that list goes in KEPT
PRDPTR  EQU     $0079           a stopped program's view of the receive buffer: its read pointer
PWRPTR  EQU     $007B           and the end of the input it has not read yet
INPROG  EQU     $007D           non-zero while the processor runs the program, not the monitor

LRDBF   EQU     $0100           the command line, zero-terminated
LINEMAX EQU     128
LPRBF   EQU     $0F00           staging for the bytes of an m command or an object record
MSTACK  EQU     $0300           the monitor's own stack grows down from here
STACK   EQU     $1000           g starts a program with S here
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
        JSR     LIFT            put back any SWI a reset left in memory
        LDX     #BPTAB
CLEARBP CLR     ,X+
        CMPX    #BPEND
        BNE     CLEARBP
        CLR     >STOPPED
        CLR     >SWIEND
        CLR     >UHAVE
        LDX     #BANNER
        JSR     PUTS
        JMP     LOOP

* The command loop proper: prompt, read a line, dispatch on its command word: one letter, then a
* space or the end of the line (step, clear or kLOOP are unknown, never s, c or k).
MAIN    TST     >STOPPED
        BEQ     PROMPTS
        LDD     >RDPTR          while a program is stopped, each command is written where the
        CMPD    >WRPTR          program's unread input ends, so that the commands never wrap
        BNE     PROMPTS         round onto it
        LDD     >PWRPTR
        STD     >RDPTR
        STD     >WRPTR
PROMPTS LDX     #PROMPT
        JSR     PUTS
        JSR     GETLINE
        JSR     SKIPSP
        LDA     ,X+
        BEQ     MAIN
        LDB     ,X
        BEQ     DISPAT
        CMPB    #SPACE
        BNE     UNKNOWN
DISPAT  CMPA    #'d'
        LBEQ    CMDD
        CMPA    #'m'
        LBEQ    CMDM
        CMPA    #'s'
        LBEQ    CMDS
        CMPA    #'g'
        LBEQ    CMDG
        CMPA    #'b'
        LBEQ    CMDB
        CMPA    #'k'
        LBEQ    CMDK
        CMPA    #'c'
        LBEQ    CMDC
        CMPA    #'t'
        LBEQ    CMDT
        CMPA    #'n'
        LBEQ    CMDN
        CMPA    #'r'
        LBEQ    CMDR
        CMPA    #'u'
        LBEQ    CMDU
        CMPA    #'h'
        LBEQ    CMDH
UNKNOWN LDX     #MSGUNK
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

* g addr: call the program through GOCALL, so that its RTS lands on $FE89, with the
* breakpoints in place. A program stopped before is forgotten.
* The program starts with D, X and the flags as GETHEX left them, as it always has.
CMDG    JSR     GETHEX
        LBCS    BADARG
        CLR     >STOPPED
        JSR     PLACE
        LDS     #STACK
        LDA     #1
        STA     >INPROG
        LDD     >VALUE
        ANDCC   #$FE
        TFR     D,X
        JMP     GOCALL

* h: the monitor's commands.
CMDH    LDX     #HELP
        JSR     PUTS
        JMP     LOOP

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
* when the number is past FFFF, or when it runs into something other than a space or the end of
* the line.
GETHEX  BSR     SKIPSP
        LDD     #0
        STD     >VALUE
        STA     >DIGITS
GHDIGIT LDA     ,X
        BSR     HEXVAL
        BCS     GHEND
        LEAX    1,X
        LDB     >VALUE
        BITB    #$F0            a fifth significant digit: past FFFF
        BNE     GHBAD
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
* LINEMAX are dropped, and so is a NUL byte: it would end the line early (s NUL x reads as s).
GETLINE LDX     #LRDBF
GLCHAR  JSR     GETC
        CMPA    #LF
        BEQ     GLEND
        CMPA    #CR
        BEQ     GLCHAR
        TSTA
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
* Texts

BANNER  FCC     "ferrox 6809 monitor - commands: d m s g b k c t r u (h explains them)"
        FCB     LF,0
PROMPT  FCC     "> "
        FCB     0
MSGUNK  FCC     "unknown command: commands are single letters; h lists the monitor's, ? the simulator's own"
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
HELP    FCC     "d [addr]     dump 256 bytes (alone: on from the last dump)"
        FCB     LF
        FCC     "m addr hh..  write up to 16 bytes from addr"
        FCB     LF
        FCC     "s            receive an object program, up to a line ending in E"
        FCB     LF
        FCC     "g addr       run the program at addr"
        FCB     LF
        FCC     "b [addr]     set a breakpoint at addr (alone: list them)"
        FCB     LF
        FCC     "k [addr]     remove the breakpoint at addr (alone: remove them all)"
        FCB     LF
        FCC     "c            continue the stopped program"
        FCB     LF
        FCC     "t            run one instruction of the stopped program"
        FCB     LF
        FCC     "n            as t, but run a called subroutine (JSR BSR LBSR) until it returns"
        FCB     LF
        FCC     "r            show the stopped program's registers (kept at 0040-004d)"
        FCB     LF
        FCC     "u [addr]     disassemble 16 instructions (alone: on from the last u)"
        FCB     LF
        FCC     "h            this list (? lists the simulator's own commands)"
        FCB     LF
        FCC     "After S prog.obj an address may be one of the program's names: b LOOP, d TABLE+10"
        FCB     LF
        FCC     "(a name that reads as hexadecimal, such as ADD, is written ADD+0)"
        FCB     LF
        FCC     "Ctrl-C on a terminal stops a running program where it is"
        FCB     LF,0
MSGSTOP FCC     "no program is stopped"
        FCB     LF,0
MSGZONE FCC     "not inside the monitor's break handler"
        FCB     LF,0
MSGFULL FCC     "all 8 breakpoints are set"
        FCB     LF,0
MSGNOBP FCC     "no breakpoint there"
        FCB     LF,0
MSGUUSE FCC     "usage: u addr"
        FCB     LF,0
TXTBPS  FCC     "breakpoints:"
        FCB     0
TXTNONE FCC     " none"
        FCB     0
TXTPCR  FCC     ",pcr"
        FCB     0
TXTBRK  FCC     "brk"
        FCB     0
TXTSTP  FCC     "stp"
        FCB     0
TXTSTOP FCC     "stop"
        FCB     0
TXTREG  FCC     "reg"
        FCB     0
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
        IF      * > $FDD4
        ERR     "the monitor's main code has grown into the terminal routines at $FDD4"
        ENDIF

*****************************************************************************
* The debugger: breakpoints, the stop of a program, single step and the disassembler, with the
* instruction tables written from the processor's own (opcodes.inc, made by the build).

        ORG     $D000
        INCLUDE "debug.inc"
        INCLUDE "disasm.inc"
        INCLUDE "opcodes.inc"
        IF      * > $F000
        ERR     "the debugger has grown into the monitor's main code at $F000"
        ENDIF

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
COLD    ORCC    #$50            cold start: I and F set, as a reset leaves them, also when the
*                               board starts here without one
        LDS     #MSTACK
        JMP     COLDINI

        ORG     $FE3A
LOOP    LDS     #MSTACK         the command loop: safe to enter at any time
        JMP     MAIN

        ORG     GOCALL
        JSR     ,X              g: call the user program
USEREND LDS     #MSTACK         $FE89: where a user program ends, with any S
        CLR     >INPROG
        JMP     ENDRUN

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
        FDB     NMIH            NMI: the ABORT key
        FDB     COLD            reset

        END
