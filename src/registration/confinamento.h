#pragma once
// Confines the workbook reader once it holds its file, so that code a hostile workbook might
// make it run has nothing to reach: no new privileges, and a filter of system calls that leaves
// only reading and writing descriptors already open, allocating memory and starting threads of
// its own. Anything else (opening a file, a socket, looking a file up by its name, starting a
// program, signalling another process) fails with EPERM. Applies to every thread of the process
// and to those it starts. False when the kernel refused it: the reader then reads nothing and
// ends with UscitaNonConfinato.
bool ConfinaLettore();

// The reader's exit status on a system where it cannot be confined (a kernel without seccomp
// filtering, a container that refuses one): the workbook may well be good.
inline constexpr int UscitaNonConfinato = 4;
