// The browser side of the web backend, linked into the program with --js-library:
//
// [SECTION] Audio: Web Audio with one music track and effect voices by id (web_audio.h)
// [SECTION] Storage: the writable directory kept in IndexedDB (storage.h)
// [SECTION] Download: a file of the writable directory offered to the user (storage.h)

var LibraryChaatCartWeb = {
  // [SECTION] Audio ------------------------------------------------------------------------------
  $CCAudio: {
    opened: false,  // a player is open (not mute)
    ctx: null,      // made at the first touch
    url: '',
    musicVolume: 1,
    effectsVolume: 1,
    buffers: {},  // name -> AudioBuffer, or null once it failed
    waiting: {},  // name -> callbacks waiting for its sound
    musicGain: null,
    effectsGain: null,
    music: null,  // {file, loop, buffer, source, startedAt, offset, paused}
    effects: {},  // id -> {file, loop, pan, gain, buffer, source, startedAt, offset, paused}
    effectsPaused: false,

    // Calls back with the decoded sound of that name, or null (one warning per name).
    sound: function(name, done) {
      if (name in CCAudio.buffers) return done(CCAudio.buffers[name]);
      if (CCAudio.waiting[name]) return CCAudio.waiting[name].push(done);
      CCAudio.waiting[name] = [done];
      var finish = function(buffer) {
        var calls = CCAudio.waiting[name] || [];
        delete CCAudio.waiting[name];
        CCAudio.buffers[name] = buffer;
        calls.forEach(function(call) { call(buffer); });
      };
      // A spoken clip is in its language's folder ("voices/hi/Cut The Onion.mp3"): each part of
      // the path is escaped, the slashes stay.
      fetch(CCAudio.url + name.split('/').map(encodeURIComponent).join('/'))
          .then(function(r) {
            if (!r.ok) throw new Error('HTTP ' + r.status);
            return r.arrayBuffer();
          })
          .then(function(bytes) { return CCAudio.ctx.decodeAudioData(bytes); })
          .then(finish, function(e) {
            console.warn('chaatcart warning: sound "' + name + '" cannot be played (' + e +
                         '); it stays silent');
            finish(null);
          });
    },
    // Where a playing clip is now, in seconds into its sound.
    position: function(clip) {
      var t = CCAudio.ctx.currentTime - clip.startedAt;
      var length = clip.buffer.duration;
      return clip.loop ? t % length : Math.min(t, length);
    },
    startMusic: function() {
      var m = CCAudio.music;
      var source = CCAudio.ctx.createBufferSource();
      source.buffer = m.buffer;
      source.loop = m.loop;
      source.connect(CCAudio.musicGain);
      source.onended = function() {
        if (CCAudio.music === m && m.source === source) m.source = null;
      };
      source.start(0, m.offset);
      m.startedAt = CCAudio.ctx.currentTime - m.offset;
      m.source = source;
    },
    stopMusic: function() {
      var m = CCAudio.music;
      if (!m || !m.source) return;
      var source = m.source;
      m.source = null;
      source.stop();
    },
    startEffect: function(e) {
      var ctx = CCAudio.ctx;
      var source = ctx.createBufferSource();
      source.buffer = e.buffer;
      source.loop = e.loop;
      var gain = ctx.createGain();
      gain.gain.value = e.gain;
      source.connect(gain);
      var out = gain;
      if (e.pan !== 0 && ctx.createStereoPanner) {
        out = ctx.createStereoPanner();
        out.pan.value = e.pan;
        gain.connect(out);
      }
      out.connect(CCAudio.effectsGain);
      source.onended = function() {
        // A clip stopped for a pause has left e.source already; only a real end counts.
        if (CCAudio.effects[e.id] === e && e.source === source) delete CCAudio.effects[e.id];
      };
      source.start(0, e.offset);
      e.startedAt = ctx.currentTime - e.offset;
      e.source = source;
    },
    stopEffect: function(e) {
      if (!e.source) return;
      var source = e.source;
      e.source = null;
      source.stop();
    },
    loadMusic: function(m) {
      CCAudio.sound(m.file, function(buffer) {
        if (CCAudio.music !== m || !buffer) return;
        m.buffer = buffer;
        if (!m.paused) CCAudio.startMusic();
      });
    },
    loadEffect: function(e) {
      CCAudio.sound(e.file, function(buffer) {
        if (CCAudio.effects[e.id] !== e) return;  // stopped while its sound was on the way
        if (!buffer) {
          delete CCAudio.effects[e.id];
          return;
        }
        e.buffer = buffer;
        if (!e.paused) CCAudio.startEffect(e);
      });
    },
    // The context is made at the page's first touch or key (browsers refuse to start one
    // before); the music and looping effects asked for until then start now.
    unlock: function() {
      if (!CCAudio.opened) return;
      if (!CCAudio.ctx) {
        var Context = window.AudioContext || window.webkitAudioContext;
        if (!Context) {
          console.warn('chaatcart warning: this browser has no Web Audio; the game is silent');
          CCAudio.opened = false;
          return;
        }
        var ctx = CCAudio.ctx = new Context();
        CCAudio.musicGain = ctx.createGain();
        CCAudio.musicGain.gain.value = CCAudio.musicVolume;
        CCAudio.musicGain.connect(ctx.destination);
        CCAudio.effectsGain = ctx.createGain();
        CCAudio.effectsGain.gain.value = CCAudio.effectsVolume;
        CCAudio.effectsGain.connect(ctx.destination);
        ctx.onstatechange = function() {
          if (CCAudio.ctx === ctx && ctx.state === 'running') CCAudio.listen(false);
        };
        if (CCAudio.music) CCAudio.loadMusic(CCAudio.music);
        for (var id in CCAudio.effects) CCAudio.loadEffect(CCAudio.effects[id]);
      }
      if (CCAudio.ctx.state === 'suspended') CCAudio.ctx.resume();
      if (CCAudio.ctx.state === 'running') CCAudio.listen(false);
    },
    listen: function(on) {
      ['pointerdown', 'touchend', 'mousedown', 'keydown'].forEach(function(type) {
        if (on) {
          window.addEventListener(type, CCAudio.unlock, true);
        } else {
          window.removeEventListener(type, CCAudio.unlock, true);
        }
      });
    },
  },

  chaatcart_audio_open__deps: ['$CCAudio'],
  chaatcart_audio_open: function(url) {
    CCAudio.opened = true;
    CCAudio.url = UTF8ToString(url);
    CCAudio.listen(true);
  },

  chaatcart_audio_close__deps: ['$CCAudio'],
  chaatcart_audio_close: function() {
    CCAudio.listen(false);
    CCAudio.opened = false;
    if (CCAudio.ctx) {
      CCAudio.stopMusic();
      for (var id in CCAudio.effects) CCAudio.stopEffect(CCAudio.effects[id]);
      CCAudio.ctx.close();
      CCAudio.ctx = null;
    }
    CCAudio.effects = {};
    CCAudio.music = null;
  },

  chaatcart_audio_unlock__deps: ['$CCAudio'],
  chaatcart_audio_unlock: function() { CCAudio.unlock(); },

  chaatcart_audio_play_music__deps: ['$CCAudio'],
  chaatcart_audio_play_music: function(file, loop) {
    if (!CCAudio.opened) return;
    CCAudio.stopMusic();
    var m = {file: UTF8ToString(file), loop: !!loop, buffer: null, source: null, startedAt: 0,
             offset: 0, paused: false};
    CCAudio.music = m;
    if (CCAudio.ctx) CCAudio.loadMusic(m);
  },

  chaatcart_audio_pause_music__deps: ['$CCAudio'],
  chaatcart_audio_pause_music: function() {
    var m = CCAudio.music;
    if (!m || m.paused) return;
    m.paused = true;
    if (m.source) {
      m.offset = CCAudio.position(m);
      CCAudio.stopMusic();
    }
  },

  chaatcart_audio_resume_music__deps: ['$CCAudio'],
  chaatcart_audio_resume_music: function() {
    var m = CCAudio.music;
    if (!m || !m.paused) return;
    m.paused = false;
    if (m.buffer) CCAudio.startMusic();
  },

  chaatcart_audio_music_volume__deps: ['$CCAudio'],
  chaatcart_audio_music_volume: function(v) {
    CCAudio.musicVolume = v;
    if (CCAudio.ctx) CCAudio.musicGain.gain.value = v;
  },

  chaatcart_audio_play_effect__deps: ['$CCAudio'],
  chaatcart_audio_play_effect: function(id, file, loop, pan, gain) {
    var ctx = CCAudio.ctx;
    if (!CCAudio.opened) return;
    // Before the first touch a one-off effect would only pile up with the others.
    if (!loop && !(ctx && ctx.state === 'running')) return;
    var e = {id: id, file: UTF8ToString(file), loop: !!loop, pan: pan, gain: gain, buffer: null,
             source: null, startedAt: 0, offset: 0, paused: CCAudio.effectsPaused};
    CCAudio.effects[id] = e;
    if (ctx) CCAudio.loadEffect(e);
  },

  chaatcart_audio_stop_effect__deps: ['$CCAudio'],
  chaatcart_audio_stop_effect: function(id) {
    var e = CCAudio.effects[id];
    if (!e) return;
    delete CCAudio.effects[id];
    CCAudio.stopEffect(e);
  },

  chaatcart_audio_pause_effects__deps: ['$CCAudio'],
  chaatcart_audio_pause_effects: function() {
    CCAudio.effectsPaused = true;
    for (var id in CCAudio.effects) {
      var e = CCAudio.effects[id];
      if (e.paused) continue;
      e.paused = true;
      if (e.source) {
        e.offset = CCAudio.position(e);
        CCAudio.stopEffect(e);
      }
    }
  },

  chaatcart_audio_resume_effects__deps: ['$CCAudio'],
  chaatcart_audio_resume_effects: function() {
    CCAudio.effectsPaused = false;
    for (var id in CCAudio.effects) {
      var e = CCAudio.effects[id];
      if (!e.paused) continue;
      e.paused = false;
      if (e.buffer) CCAudio.startEffect(e);
    }
  },

  chaatcart_audio_stop_effects__deps: ['$CCAudio'],
  chaatcart_audio_stop_effects: function() {
    var all = CCAudio.effects;
    CCAudio.effects = {};
    for (var id in all) CCAudio.stopEffect(all[id]);
  },

  chaatcart_audio_effects_volume__deps: ['$CCAudio'],
  chaatcart_audio_effects_volume: function(v) {
    CCAudio.effectsVolume = v;
    if (CCAudio.ctx) CCAudio.effectsGain.gain.value = v;
  },

  chaatcart_audio_is_playing__deps: ['$CCAudio'],
  chaatcart_audio_is_playing: function(id) { return CCAudio.effects[id] ? 1 : 0; },

  // [SECTION] Storage ----------------------------------------------------------------------------
  $CCStorage: {
    busy: false,
    again: false,
    refused: false,  // the browser refused its storage: nothing is written back
    persist: function() {
      if (CCStorage.refused) return;
      if (CCStorage.busy) {
        CCStorage.again = true;
        return;
      }
      CCStorage.busy = true;
      FS.syncfs(false, function(error) {
        CCStorage.busy = false;
        if (error) console.warn('chaatcart warning: the saved game could not be kept: ' + error);
        if (CCStorage.again) {
          CCStorage.again = false;
          CCStorage.persist();
        }
      });
    },
  },

  chaatcart_storage_open__deps: ['$CCStorage', '$getWasmTableEntry'],
  chaatcart_storage_open: function(dir, ready, arg) {
    var path = UTF8ToString(dir);
    var done = function() { {{{ makeDynCall('vi', 'ready') }}}(arg); };
    // The page hears whether the browser keeps the folder (Module.onStorage(kept, why)).
    var told = function(kept, why) {
      if (Module['onStorage']) Module['onStorage'](kept, why);
    };
    try {
      FS.mkdirTree(path);
      FS.mount(IDBFS, {}, path);
    } catch (e) {
      console.warn('chaatcart warning: no browser storage (' + e + '); nothing is kept');
      told(false, String(e));
      return done();
    }
    FS.syncfs(true, function(error) {
      if (error) {
        // Refused (a private window, storage turned off): the game plays in memory only.
        console.warn('chaatcart warning: the browser\'s storage cannot be used (' + error +
                     '); nothing is kept');
        CCStorage.refused = true;
        told(false, String(error));
      } else {
        told(true, '');
      }
      done();
    });
    // Whatever the game wrote last is kept when the page goes away or out of sight (phones
    // often close hidden pages without a word).
    window.addEventListener('pagehide', function() { CCStorage.persist(); });
    document.addEventListener('visibilitychange', function() {
      if (document.hidden) CCStorage.persist();
    });
  },

  chaatcart_storage_persist__deps: ['$CCStorage'],
  chaatcart_storage_persist: function() { CCStorage.persist(); },

  // [SECTION] Download ---------------------------------------------------------------------------
  chaatcart_offer_download: function(path, name, type) {
    try {
      var bytes = FS.readFile(UTF8ToString(path));
      var blob = new Blob([bytes], {type: UTF8ToString(type)});
      var url = URL.createObjectURL(blob);
      var a = document.createElement('a');
      a.href = url;
      a.download = UTF8ToString(name);
      a.style.display = 'none';
      document.body.appendChild(a);
      a.click();
      document.body.removeChild(a);
      setTimeout(function() { URL.revokeObjectURL(url); }, 60000);
      return 1;
    } catch (e) {
      console.warn('chaatcart warning: cannot offer ' + UTF8ToString(path) + ': ' + e);
      return 0;
    }
  },
};

mergeInto(LibraryManager.library, LibraryChaatCartWeb);
