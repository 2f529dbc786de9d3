* Wait for interrupts, two ways
         ORG   $2000
WAIT     ANDCC #$EF         enable IRQ
         SYNC               wait for any interrupt
         CWAI  #$AF         clear I and F, stack the registers, wait
         DECB
         BNE   WAIT
         RTS

