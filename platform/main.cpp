// Start-up glue: hands the command line to the show's entry point, in the working directory
// the program was started from (the archive path is relative to it).
int SDL_main(int argc, char** argv);

int main(int argc, char** argv)
{
    return SDL_main(argc, argv);
}
