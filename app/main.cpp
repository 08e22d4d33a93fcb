/*
 * Program entry: hands the command line to Belora_Main and returns its exit code.
 */
#include "app/startup.h"

int main(int argc, char** argv) { return belora::app::Belora_Main(argc, argv); }
