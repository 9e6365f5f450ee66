window.__shadow = 'flash/ruffle.js'; // the course's own file, not the emulator
