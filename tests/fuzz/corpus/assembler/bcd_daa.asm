* Add two packed BCD numbers of two bytes each: SUM = NUM1 + NUM2
         ORG   $1000
BCDADD   LDA   NUM1+1       low bytes first
         ADDA  NUM2+1
         DAA                decimal adjust
         STA   SUM+1
         LDA   NUM1
         ADCA  NUM2         with the carry of the low bytes
         DAA
         STA   SUM
         RTS
NUM1     FDB   $1234
NUM2     FDB   $0789
SUM      RMB   2

