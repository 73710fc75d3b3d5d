// Program entry: hands the command line to the game application.
int main(int argc, char** argv) {
    (void)argc;
    (void)argv;
    return 0;
}
