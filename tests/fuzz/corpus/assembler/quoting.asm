* character constants, strings in byte lists, quoted indexed offsets
        ORG $1000
        LDA #'          the space, at the end of a word
        CMPA #';
        CMPA #';'
        LDB #''
        LDB #'''
        LDA #' *2
        LDX #'"
        LDA ',',X
        LDA ',,Y
        LDA [',,U]
        LEAX ' ,S
        LDB '(,X
        LDB '[,X
        LDA ',,PCR
        FCB ' ,',0,';,0
        DB 'MINE',$80
        FCB "ab",0,'A','B
        FCB 'A B',"C;D",'x;y'
        FCB 'A,'B
        FDB '' ,'x
        FCC 'it',$27,'s'
