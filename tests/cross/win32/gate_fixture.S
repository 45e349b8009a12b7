# A test-only module that breaks the host's contract on purpose, one way per
# input count, so that a test can prove the win32 runner reports each way:
#    0  no fault: ends the call with the entry ESP mod 16 as its message
#  1-4  returns with EBX, ESI, EDI or EBP changed
#    5  returns with its own SEH record still at the head of the chain
#    6  returns with the MXCSR rounding bits changed
#    7  returns with the x87 control word's rounding bits changed
#    8  changes the MXCSR rounding bits, then calls mexErrMsgTxt
#    9  no fault: registers an SEH record of its own, calls mexErrMsgTxt
#       (an unwind runs its handler and takes the record off the chain)
#   10  reads mxIsSparse's bool as a whole register, as boxlerp once did
#   11  returns as stdcall would, popping its arguments
#   12  writes over the link in the host's SEH record
#   13  no fault: ends the call saying whether its SEH handler has been
#       called to unwind since the last such call
#   14  hands back the caller's x87 control word with an inexact flag
#       raised under its own masks still set
# Written in assembly: a compiler would save the registers it is asked to
# break. Never shipped.

    .section .rdata,"dr"
    .p2align 2
faults:
    .long probe, ebx, esi, edi, ebp, chain, mxcsr, x87, err_mxcsr, err_frame
    .long int_sparse, stdcall, host_record, report_unwind, x87_pending
probe_messages:
    .long esp0, esp4, esp8, esp12
esp0:   .asciz "entry ESP mod 16 is 0"
esp4:   .asciz "entry ESP mod 16 is 4"
esp8:   .asciz "entry ESP mod 16 is 8"
esp12:  .asciz "entry ESP mod 16 is 12"
error_message:  .asciz "fixture error"
sparse_message: .asciz "Sparse A is not supported."
unwind_messages:
    .long not_unwound, unwound
not_unwound:    .asciz "the fixture's SEH handler was not called to unwind"
unwound:        .asciz "the fixture's SEH handler was called to unwind"

    .bss
    .p2align 2
handler_unwinds: .long 0

    .text
    .globl _mexFunction
_mexFunction:
    movl 12(%esp), %eax             # nrhs picks the fault
    cmpl $14, %eax
    ja done
    jmp *faults(,%eax,4)

probe:
    movl %esp, %eax
    andl $12, %eax
    shrl $2, %eax
    pushl probe_messages(,%eax,4)
    call *__imp__mexErrMsgTxt

ebx:
    movl $0, %ebx
    ret
esi:
    movl $0, %esi
    ret
edi:
    movl $0, %edi
    ret
ebp:
    movl $0, %ebp
    ret

chain:
    subl $8, %esp
    movl %fs:0, %eax
    movl %eax, 0(%esp)
    movl $search_on, 4(%esp)
    movl %esp, %fs:0
    addl $8, %esp
    ret

mxcsr:
    call flip_mxcsr
    ret

x87:
    subl $4, %esp
    fnstcw (%esp)
    xorw $0x0c00, (%esp)
    fldcw (%esp)
    addl $4, %esp
    ret

err_mxcsr:
    call flip_mxcsr
    pushl $error_message
    call *__imp__mexErrMsgTxt

err_frame:
    subl $8, %esp
    movl %fs:0, %eax
    movl %eax, 0(%esp)
    movl $search_on, 4(%esp)
    movl %esp, %fs:0
    pushl $error_message
    call *__imp__mexErrMsgTxt

int_sparse:
    movl 16(%esp), %eax             # prhs
    pushl 0(%eax)
    call *__imp__mxIsSparse
    addl $4, %esp
    testl %eax, %eax                # all 32 bits, not just AL
    jz done
    pushl $sparse_message
    call *__imp__mexErrMsgTxt

stdcall:
    ret $16

host_record:
    movl %fs:0, %eax
    movl $-1, 0(%eax)
    ret

report_unwind:
    movl handler_unwinds, %eax
    movl $0, handler_unwinds
    pushl unwind_messages(,%eax,4)
    call *__imp__mexErrMsgTxt

x87_pending:
    subl $4, %esp
    fnstcw (%esp)                   # the caller's word
    movw $0x027f, 2(%esp)           # every exception masked
    fldcw 2(%esp)
    fldpi
    frndint                         # raises inexact
    fstp %st(0)
    fldcw (%esp)
    addl $4, %esp
    ret

done:
    ret

flip_mxcsr:
    subl $4, %esp
    stmxcsr (%esp)
    xorl $0x6000, (%esp)
    ldmxcsr (%esp)
    addl $4, %esp
    ret

# An SEH handler that takes nothing (ExceptionContinueSearch) and notes when
# it is called to unwind (any EXCEPTION_UNWIND flag).
search_on:
    movl 4(%esp), %eax
    testl $0x66, 4(%eax)
    jz 1f
    movl $1, handler_unwinds
1:  movl $1, %eax
    ret
