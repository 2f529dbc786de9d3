* zero offsets, forced short offsets, transfers of a register to itself
ZERO    EQU 0
        ORG $1000
BACK    LDA 0,X
        LDD 0,Y
        STU [0,S]
        LDX ZERO,U
        LDY [ZERO,X]
        LDA FWD,X
        LDA [FWD,Y]
        LDA <0,X
        LDA >0,X
        LDA [<0,U]
        LDA <<0,X
        LDB <<-16,Y
        LDA 1-1,S
        LDA <FAR,PCR
        LDX [<BACK,PCR]
        LDA <300,X
        TFR A,A
        EXG X,X
        TFR D,D
        EXG CC,CC
FWD     EQU ZERO
        ORG $1300
FAR     RTS
