/* A 64-bit Windows module whose mexFunction overwrites RSI and XMM7 without
 * saving them. Test-only; proves that the gate's register check catches it. */
    .text
    .globl mexFunction
    .def mexFunction; .scl 2; .type 32; .endef
mexFunction:
    .seh_proc mexFunction
    .seh_endprologue
    xorl %esi, %esi
    xorps %xmm7, %xmm7
    ret
    .seh_endproc
