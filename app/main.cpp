#include "app/app.h"

int main(int argc, char **argv) { return quelvaneMain(argc, argv); }
