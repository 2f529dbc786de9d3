* MINI MONITOR FRAGMENT
ACIAC    EQU   $FF00        * ACIA CONTROL
ACIAD    EQU   ACIAC+1      * ACIA DATA
CR       EQU   $0D          CARRIAGE RETURN
         ORG   $F800
OUTCH    PSHS  A            * SAVE CHAR
OUTC1    LDA   ACIAC        * GET STATUS
         BITA  #2           * TX EMPTY?
         BEQ   OUTC1        * NO, WAIT
         PULS  A            * RESTORE
         STA   ACIAD        * SEND IT
         RTS
PDATA    LDA   ,X+          * NEXT CHAR
         CMPA  #4           * EOT?
         BEQ   PDONE
         BSR   OUTCH
         BRA   PDATA
PDONE    RTS
MSG      FCC   ;READY;
         FCB   CR,4

