/* A 64-bit Windows module whose mexFunction saves RBX, clears it and calls
 * mexErrMsgTxt, but whose unwind data records the push as a plain stack
 * allocation. Test-only: unwinding through it keeps the stack right but
 * cannot give RBX back, so the unwinding host must see the loss, which
 * proves that it unwinds through the module's own unwind data. */
    .text
    .globl mexFunction
    .def mexFunction; .scl 2; .type 32; .endef
mexFunction:
    .seh_proc mexFunction
    pushq %rbx
    .seh_stackalloc 8
    subq $32, %rsp
    .seh_stackalloc 32
    .seh_endprologue
    xorl %ebx, %ebx
    leaq message(%rip), %rcx
    callq *__imp_mexErrMsgTxt(%rip)
    nop
    .seh_endproc

    .section .rdata,"dr"
message:
    .asciz "unwound"
