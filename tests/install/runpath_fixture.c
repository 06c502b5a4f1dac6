// SPDX-License-Identifier: MIT
/* A program linked with the run paths the checker must refuse. */
int main(void) { return 0; }
