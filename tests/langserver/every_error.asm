* Every kind of error and warning ferrox-asm reports, one or more a line: the language server's
* diagnostics are compared with ferrox-asm's own on this file.
        INCLUDE "board.inc"
        INCLUDE "nowhere.inc"
        ORG     USERRAM
x       nop
x       nop
y       equ     1
y       set     2
1x      nop
        equ     5
        lda     nowhere
        fdb     1,nowhere
        lda     #1/0
        lda     #(1
        bra
        sta     #1
        leax    #1
        leax    $10
        andcc   ,x
        andcc   [$10]
        lda
        foo     1
  LOOP  lda     #1
        lda     [,x+]
        lda     1,x+
        lda     ,-x+
        lda     1,q
        lda     ,pc+
        lda     a,pcr
        lda     [1,x
        lda     []
        tfr     a
        tfr     a,q
        tfr     a,x
        pshs    s
        pulu    a,u
        pshs    a,q
        pshs    a b
        lda     5 x
        ldd     [x]
        lda     #$0F -BCD digit
        fcb
        fcb     1,,2
        fcc     /ab
        fill    1
        rmb     -1
        align   0
        setdp   $1234
        else
        endif
        ifdef   3
        endif
        endm
        macro
m       macro
        nop
        endm
m       macro
        endm
lda     macro
        endm
        include
        lda     #300
        lda     #-129
        fdb     70000
        lda     0,x+
        bra     $1100
        lda     <$2000
        sync
        jsr     puts
        err     "stop here"
        org     $10000
        org
        END
