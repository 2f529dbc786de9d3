* a beginner's slips: a mnemonic from the first column, swapped letters, a missing INCLUDE
        ORG     $1000
LDA     #1
READ    BQE     READ
        BRA     REDA
        JSR     PUTCH
        LDA     X+
        LDA     [--Y]
        PSHS    A B
        DAA                     nowarn
