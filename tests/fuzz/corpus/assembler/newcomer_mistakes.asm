* a newcomer's first program, with its mistakes
PUTS    EQU $FF06
        PSHS A B
        PULS A B X
        TFR A B
        LDA 5 X
        JSR puts
        LDD [X]
        JMP [ S ]
  LOOP  LDA #1
  COUNT EQU 5
        ANDA #$0F -BCD digit
        LDA #1*get one
        FCB 1 / two
        BNE LOOP
