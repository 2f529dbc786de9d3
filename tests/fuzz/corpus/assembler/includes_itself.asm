 INCLUDE "self.asm"
 FCB 1
