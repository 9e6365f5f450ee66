window.__shadow = 'ruffle/ruffle.js'; // the course's own file, not the emulator
