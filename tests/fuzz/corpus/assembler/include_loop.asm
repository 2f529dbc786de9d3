 INCLUDE "loop.inc"
