 ldaa #1
 inx
 clc