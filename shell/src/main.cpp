/*
 * Hands control to vantor::run; when it returns, the exit status is 0.
 */
#include "app.h"

int main() { vantor::run(); }
