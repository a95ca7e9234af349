; "HelloWorld", the program Listavo shows when it starts without a file.
; BASIC 3.5 source for tools/tokenize (listavo-tokenize), which the build runs
; to make the embedded .prg: 715 bytes at $1001, lines 0 to 280.
;
; Characters stand for the PETSCII bytes of the same value; other bytes are
; escapes: {CLR}, {RVS ON}, colours like {YEL}, or {$hh}. Graphics used here:
; {$b0} {$ae} {$ad} {$bd} frame corners, {$c0} and {$dd} its sides,
; {$a6} the checkerboard the large letters are made of, {$d3} {$c1} {$da}
; {$d8} the card suits, {$d1} {$d7} balls.
0 REM *** HELLO WORLD ***
10 REM THE BUILT-IN SAMPLE OF LISTAVO
20 COLOR 0,1:COLOR 4,1:VOL 8
30 PRINT "{CLR}{DOWN}{WHT}";:L$=""
40 FOR I=1 TO 20:L$=L$+"{$c0}":NEXT
50 PRINT TAB(9)"{$b0}"L$"{$ae}"
60 PRINT TAB(9)"{$dd}{YEL}   HELLO, {CYN}WORLD!    {WHT}{$dd}"
70 PRINT TAB(9)"{$ad}"L$"{$bd}"
80 PRINT
90 PRINT TAB(10)"{RED}{$a6} {$a6} {ORNG}{$a6}{$a6}{$a6} {YEL}{$a6}   {GRN}{$a6}   {CYN}{$a6}{$a6}{$a6}"
100 PRINT TAB(10)"{RED}{$a6} {$a6} {ORNG}{$a6}   {YEL}{$a6}   {GRN}{$a6}   {CYN}{$a6} {$a6}"
110 PRINT TAB(10)"{RED}{$a6}{$a6}{$a6} {ORNG}{$a6}{$a6}  {YEL}{$a6}   {GRN}{$a6}   {CYN}{$a6} {$a6}"
120 PRINT TAB(10)"{RED}{$a6} {$a6} {ORNG}{$a6}   {YEL}{$a6}   {GRN}{$a6}   {CYN}{$a6} {$a6}"
130 PRINT TAB(10)"{RED}{$a6} {$a6} {ORNG}{$a6}{$a6}{$a6} {YEL}{$a6}{$a6}{$a6} {GRN}{$a6}{$a6}{$a6} {CYN}{$a6}{$a6}{$a6}"
140 PRINT
150 PRINT TAB(10)"{RED}{$d3} {WHT}{$c1} {RED}{$da} {WHT}{$d8} {PUR}{$d1}{$d7}{$d1}{$d7}{$d1}"
160 GOSUB 240
170 PRINT:PRINT TAB(11)"{FLASH ON}{LTGRN}PRESS ANY KEY{FLASH OFF}"
180 GETKEY A$
190 COLOR 0,2,7:COLOR 4,2,7
200 PRINT "{CLR}{BLK}HAVE A NICE DAY!"
210 END
220 REM -------------
230 REM --- A LITTLE TUNE, THE BORDER IN COLOUR ---
240 FOR I=1 TO 8:READ F
250 SOUND 1,F,10:COLOR 4,I+1,4
260 FOR D=1 TO 300:NEXT D,I
270 RETURN
280 DATA 596,643,685,704,739,770,798,810
