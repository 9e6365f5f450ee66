window.__shadow = 'ruffle.js'; // the course's own file, not the emulator
