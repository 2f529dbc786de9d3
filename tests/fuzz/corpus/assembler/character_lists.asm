* constants of a comma and a space in byte lists and expressions
        ORG     $1000
TABLE   FCB     'H,$01,',,$00
        FCB     ' ,'A,'T,' ,$80
        FCB     ',,' ,$80
        FCB     'x,';,0
        FDB     ' *256+',
        CMPA    #' 
        CMPA    #',
        FCB     'ok','A B'
