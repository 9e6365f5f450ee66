// not the emulator: a course's own file of the same name
