* no ORG: the code lands at $0000
START   LDA #'A
        PSHS A,B
        JSR $FF00
        PULS A,B,PC
        DATA
        FCB 'ok',0
        CODE
        ORG $1000
        RTS
