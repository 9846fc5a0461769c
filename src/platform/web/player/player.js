// The stream player page, bundled with the program. Its own address carries the first stream
// ("src"), the channel's name ("name") and the relay session ("session") as query parameters;
// later channels come through window.chengyuPlayer.play() without loading the page again. All
// of them are used only as data (a media source, textContent), never as markup or script. The
// program refuses addresses that are not http or https; the page checks again so that it is
// safe on its own.
//
// A stream is live, or the archive of a programme already shown ("archive"): an archive ends
// where the programme ends, and the program may hold it in place and move in it
// (window.chengyuPlayer.pause(), resume(), seekBy(seconds)); a live stream has no place to keep.
//
// Every request of a stream goes through the program's relay beside this page
// (relay/<session>?url=…), which adds the channel's headers and streams the answer back as it
// arrives: web servers seldom allow other origins to read their streams. HLS plays through
// hls.js, MPEG-TS and FLV through mpegts.js, DASH through dash.js, files through the engine.
// What the page is doing goes to the program as "player-state {…}" console lines.
'use strict';

(function () {
  const video = document.getElementById('video');
  const overlay = document.getElementById('overlay');
  const channelLine = document.getElementById('channel');
  const messageLine = document.getElementById('message');
  const sniff = window.streamSniff;

  // A live stream gets no progress for this long: it is started again. The first picture may
  // take longer: the playlist, a segment and the decoder all come first.
  const stallLimitMs = 10000;
  const firstPictureLimitMs = 30000;
  // Waits before each further attempt after a failure; the last one repeats.
  const backoffMs = [2000, 4000, 8000, 16000, 30000];
  // Bytes looked at to tell what a stream is, and how far to look for its programme table.
  const sniffBytes = 1024;
  const programSearchBytes = 512 * 1024;

  // What the page is doing, for whoever embeds it: the program's tests read it.
  //   phase: connecting | buffering | playing | retrying | failed | refused
  const state = (window.playerState = {
    phase: 'connecting', message: '', reason: '', note: '', restarts: 0, session: 0, kind: '', firstFrameAt: 0,
  });

  let channel = { src: '', name: '', session: 0, archive: false };
  let engine = null;          // the library playing: { destroy() }
  let generation = 0;         // bumped by every start; late answers of an older one are dropped
  let started = false;        // a frame of this channel has played
  let attempt = 0;            // failures in a row, for the backoff
  let retryTimer = 0;
  let lastTime = -1;
  let lastProgressAt = Date.now();
  let lastRecoverAt = 0;
  let lastSwapAt = 0;
  let bodyEnded = false;      // a live body has ended: the stream is asked again once played out
  let held = false;           // an archive the program paused: it stands still on purpose

  function report() {
    if (!channel.session)
      return;
    console.info('player-state ' + JSON.stringify({
      session: channel.session, phase: state.phase, reason: state.reason, note: state.note,
      firstFrameAt: state.firstFrameAt,
    }));
  }

  function show(phase, text, reason) {
    const changed = state.phase !== phase || state.message !== text;
    state.phase = phase;
    state.message = text;
    state.reason = reason || '';
    channelLine.textContent = channel.name;
    messageLine.textContent = phase === 'playing' ? state.note : text;
    overlay.classList.toggle('failed', phase === 'failed' || phase === 'refused');
    overlay.classList.toggle('note', phase === 'playing' && state.note !== '');
    overlay.hidden = phase === 'playing' && state.note === '';
    if (changed)
      report();
  }

  // The picture plays but the sound cannot: said on the picture and to the program.
  function noteAudio(format) {
    if (!format || state.note)
      return;
    state.note = '此频道的声音格式（' + format + '）无法播放';
    show(state.phase, state.message, state.reason);
    report();
  }

  // Absolute http or https with a host, as the program requires. The pattern comes first:
  // URL() alone would accept "http:///x" by taking "x" for the host.
  function isWebAddress(text) {
    if (!/^https?:\/\/[^/?#\s]/i.test(text))
      return false;
    try {
      const url = new URL(text);
      return (url.protocol === 'http:' || url.protocol === 'https:') && url.hostname !== '';
    } catch (e) {
      return false;
    }
  }

  function relayed(url) {
    return 'relay/' + channel.session + '?url=' + encodeURIComponent(url);
  }

  // The libraries resolve a playlist's relative addresses against the address they asked for,
  // never against the relay's: an answer through the relay names the stream's own address.
  (function keepAskedAddresses() {
    const real = Object.getOwnPropertyDescriptor(XMLHttpRequest.prototype, 'responseURL').get;
    Object.defineProperty(XMLHttpRequest.prototype, 'responseURL', {
      get: function () {
        const answered = real.call(this);
        try {
          const url = new URL(answered);
          if (url.origin === location.origin && /\/relay\/\d+$/.test(url.pathname))
            return url.searchParams.get('url') || answered;
        } catch (e) { /* not an address: as it is */ }
        return answered;
      },
    });
  })();

  // hls | dash | file | probe (asked first: TS, FLV or anything else the name does not tell)
  function kindFromAddress(text) {
    const path = new URL(text).pathname.toLowerCase();
    if (/\.m3u8?$/.test(path))
      return 'hls';
    if (/\.mpd$/.test(path))
      return 'dash';
    if (/\.(mp4|m4v|webm|ogv|ogg|mov|mp3|aac|m4a|opus|wav)$/.test(path))
      return 'file';
    return 'probe';
  }

  // A relayed answer's status: 502 with X-Relay-Error when the server could not be reached;
  // the relay's own 421 when the server sent the stream to an address that is not http or https
  // (a file on this computer, say), which no retry would change.
  const schemeRefusedStatus = 421;
  const schemeRefusedReason = '服务器把频道转到了不是 http 或 https 的地址';

  function reasonForStatus(status, unreachable) {
    if (status === schemeRefusedStatus)
      return schemeRefusedReason;
    if (unreachable || status === 0)
      return '网络错误：无法连接到服务器';
    return 'HTTP 状态 ' + status;
  }

  function failWithStatus(status, unreachable) {
    const reason = reasonForStatus(status, unreachable);
    if (status === schemeRefusedStatus)
      return refuse(reason);
    // Missing or forbidden from the start is a wrong address; anything else may pass, and a
    // live channel is expected to come back.
    if (!started && !unreachable && status >= 400 && status < 500)
      fail(reason);
    else
      retryLater(reason);
  }

  function refuse(reason) {
    teardown();
    show('refused', '无法播放：' + reason, reason);
  }

  function fail(reason) {
    teardown();
    show('failed', '无法播放：' + reason, reason);
  }

  function retryLater(reason) {
    teardown();
    const wait = backoffMs[Math.min(attempt, backoffMs.length - 1)];
    attempt += 1;
    show('retrying', reason + '，' + Math.round(wait / 1000) + ' 秒后重试…', reason);
    const mine = generation;
    retryTimer = window.setTimeout(function () {
      if (mine === generation)
        restart();
    }, wait);
  }

  function teardown() {
    generation += 1;
    bodyEnded = false;
    window.clearTimeout(retryTimer);
    retryTimer = 0;
    if (engine) {
      const old = engine;
      engine = null;
      try { old.destroy(); } catch (e) { console.warn('player: ' + e); }
    }
    if (video.hasAttribute('src')) {
      video.removeAttribute('src');
      video.load();
    }
  }

  function startPlaying() {
    if (held)
      return;
    // Autoplay with sound may be refused; a muted picture is better than none.
    const played = video.play();
    if (played && played.catch) {
      played.catch(function () {
        video.muted = true;
        video.play().catch(function () {});
      });
    }
  }

  // The first picture of this start, to the millisecond of its composition.
  function watchFirstFrame() {
    if (!video.requestVideoFrameCallback)
      return;
    const mine = generation;
    video.requestVideoFrameCallback(function (now) {
      if (mine !== generation || state.firstFrameAt)
        return;
      state.firstFrameAt = performance.timeOrigin + now;
      report();
    });
  }

  // ---- the engine's own player: plain files, and what no library takes --------------------

  function playFile() {
    state.kind = 'file';
    video.src = relayed(channel.src);
    startPlaying();
  }

  // The engine names no HTTP status for a failed media load; asking once more tells a missing
  // file from a format the engine cannot play.
  function onFileError() {
    const code = video.error ? video.error.code : 0;
    const mine = generation;
    if (code === MediaError.MEDIA_ERR_DECODE)
      return started ? retryLater('解码错误') : fail('解码错误');
    fetch(relayed(channel.src), { method: 'GET', cache: 'no-store' }).then(function (response) {
      if (mine !== generation)
        return;
      if (response.body)
        response.body.cancel();
      if (!response.ok)
        return failWithStatus(response.status, response.headers.has('X-Relay-Error'));
      if (code === MediaError.MEDIA_ERR_NETWORK)
        return retryLater('网络错误');
      fail('不支持的格式');
    }, function () {
      if (mine === generation)
        retryLater('网络错误');
    });
  }

  // ---- asking first: what the answer is decides the player ---------------------------------

  function probe() {
    const mine = generation;
    const controller = new AbortController();
    engine = { destroy: function () { controller.abort(); } };
    fetch(relayed(channel.src), { cache: 'no-store', signal: controller.signal }).then(function (response) {
      if (mine !== generation)
        return;
      if (!response.ok)
        return failWithStatus(response.status, response.headers.has('X-Relay-Error'));
      const reader = response.body.getReader();
      const chunks = [];
      let total = 0;
      function more() {
        return reader.read().then(function (piece) {
          if (mine !== generation)
            return;
          if (!piece.done) {
            chunks.push(piece.value);
            total += piece.value.byteLength;
            if (total < sniffBytes)
              return more();
          }
          decide(response, reader, controller, chunks, piece.done);
        });
      }
      return more();
    }).catch(function (e) {
      if (mine === generation && !controller.signal.aborted)
        retryLater('网络错误');
    });
  }

  function joined(chunks) {
    let size = 0;
    chunks.forEach(function (c) { size += c.byteLength; });
    const out = new Uint8Array(size);
    let at = 0;
    chunks.forEach(function (c) { out.set(c, at); at += c.byteLength; });
    return out;
  }

  function decide(response, reader, controller, chunks, ended) {
    const kind = sniff.kindOf(response.headers.get('Content-Type'), joined(chunks));
    if (kind === 'mpegts' || kind === 'flv') {
      const length = parseInt(response.headers.get('Content-Length') || '', 10);
      return playMpegts(kind, { reader: reader, controller: controller, chunks: chunks, ended: ended,
                                length: isNaN(length) ? 0 : length });
    }
    controller.abort();
    engine = null;
    if (kind === 'hls')
      return playHls();
    if (kind === 'dash')
      return playDash();
    if (kind === 'page')
      return fail('不支持的格式：这是网页，不是视频流');
    playFile();
  }

  // ---- MPEG-TS and FLV: mpegts.js, fed by the answer the page already holds ----------------

  // mpegts.js's loader interface (open, abort, destroy, the on… callbacks). The first open
  // takes over the probe's answer, bytes already read included; a later one (a seek in a file)
  // asks the relay again. The programme table is looked at as the bytes pass: a sound format the
  // engine cannot play is named and kept from mpegts.js, which would stop the picture with it.
  function handoverLoader(first, programs) {
    return class {
      constructor() {
        this._status = 0;
        this._first = first;
        this._controller = null;
        this._received = 0;
        this._looked = 0;
        this.onContentLengthKnown = null;
        this.onURLRedirect = null;
        this.onDataArrival = null;
        this.onError = null;
        this.onComplete = null;
      }
      static isSupported() { return true; }
      get type() { return 'chengyu-relay'; }
      get status() { return this._status; }
      get needStashBuffer() { return true; }
      isWorking() { return this._status === 1 || this._status === 2; }
      open(dataSource, range) {
        this._range = range;
        this._status = 1;
        const handed = this._first && range.from === 0 ? this._first : null;
        this._first = null;
        if (handed) {
          this._controller = handed.controller;
          if (handed.length && this.onContentLengthKnown)
            this.onContentLengthKnown(handed.length);
          handed.chunks.forEach((c) => this._arrived(c));
          if (handed.ended)
            return this._ended();
          return this._pump(handed.reader);
        }
        this._controller = new AbortController();
        const headers = range.from > 0 ? { Range: 'bytes=' + range.from + '-' + (range.to > 0 ? range.to : '') } : {};
        fetch(relayed(dataSource.url), { cache: 'no-store', headers: headers, signal: this._controller.signal })
          .then((response) => {
            if (!response.ok) {
              this._status = 3;
              return this.onError && this.onError('HttpStatusCodeInvalid', { code: response.status, msg: response.statusText });
            }
            return this._pump(response.body.getReader());
          })
          .catch((e) => this._failed(e));
      }
      _arrived(chunk) {
        this._status = 2;
        if (this._looked < programSearchBytes) {
          this._looked += chunk.byteLength;
          programs.look(chunk, true);
          noteAudio(programs.unplayable);
        }
        const start = this._range.from + this._received;
        this._received += chunk.byteLength;
        if (this.onDataArrival)
          this.onDataArrival(chunk.buffer.slice(chunk.byteOffset, chunk.byteOffset + chunk.byteLength), start, this._received);
      }
      _pump(reader) {
        return reader.read().then((piece) => {
          if (this._status === 0)
            return reader.cancel();
          if (piece.done)
            return this._ended();
          this._arrived(piece.value);
          return this._pump(reader);
        }).catch((e) => this._failed(e));
      }
      _ended() {
        this._status = 4;
        if (this.onComplete)
          this.onComplete(this._range.from, this._range.from + this._received - 1);
      }
      _failed(e) {
        if (this._status === 0 || (this._controller && this._controller.signal.aborted))
          return;
        this._status = 3;
        if (this.onError)
          this.onError('UnrecoverableEarlyEof', { code: -1, msg: String(e) });
      }
      abort() {
        this._status = 0;
        if (this._controller)
          this._controller.abort();
      }
      destroy() {
        this.abort();
        this.onDataArrival = this.onError = this.onComplete = null;
      }
    };
  }

  function playMpegts(kind, first) {
    const mpegts = window.mpegts;
    if (!mpegts || !mpegts.getFeatureList().mseLivePlayback) {
      first.controller.abort();
      return fail('不支持的格式：此播放器不能播放 MPEG-TS');
    }
    state.kind = kind;
    const live = !first.length && !channel.archive;
    const programs = new sniff.TsPrograms();
    const player = mpegts.createPlayer({ type: kind, isLive: live, url: channel.src }, {
      enableWorker: false,
      // Each piece goes to the decoder as it comes: the picture starts with the first key frame.
      enableStashBuffer: false,
      lazyLoad: false,
      customLoader: handoverLoader(first, programs),
      liveBufferLatencyChasing: live,
      liveBufferLatencyMaxLatency: 4,
      liveBufferLatencyMinRemain: 1,
      autoCleanupSourceBuffer: true,
    });
    engine = { destroy: function () { player.destroy(); } };
    const mine = generation;
    player.on(mpegts.Events.ERROR, function (type, detail, info) {
      if (mine !== generation)
        return;
      if (detail === 'HttpStatusCodeInvalid' && info)
        return failWithStatus(info.code, false);
      if (type === mpegts.ErrorTypes.MEDIA_ERROR)
        return started ? retryLater('解码错误') : fail('不支持的格式：无法解码此流');
      retryLater(started ? '直播中断' : '网络错误');
    });
    // An endless body that ends is a dropped connection: what came still plays, and the stream
    // is asked again once it has run out (the watchdog looks).
    player.on(mpegts.Events.LOADING_COMPLETE, function () {
      if (mine === generation && live)
        bodyEnded = true;
    });
    player.attachMediaElement(video);
    player.load();
    startPlaying();
  }

  // ---- HLS: hls.js ---------------------------------------------------------------------------

  function playHls() {
    const Hls = window.Hls;
    if (!Hls || !Hls.isSupported())
      return fail('不支持的格式：此播放器不能播放 HLS');
    state.kind = 'hls';
    const mine = generation;
    const programs = new sniff.TsPrograms();
    // hls.js leaves out a sound track the engine cannot decode without a word: the first
    // segments say what the channel carries, read before hls.js hands them to its worker.
    let looked = 0;
    function lookAtSegment(bytes) {
      if (looked >= 2 || mine !== generation)
        return;
      looked += 1;
      programs.look(new Uint8Array(bytes), false);
      noteAudio(programs.unplayable);
    }
    const Base = Hls.DefaultConfig.loader;
    const watchingLoader = class extends Base {
      load(context, config, callbacks) {
        const onSuccess = callbacks.onSuccess;
        super.load(context, config, Object.assign({}, callbacks, {
          onSuccess: function (response, stats, loadContext, details) {
            if (context.frag && response.data instanceof ArrayBuffer)
              lookAtSegment(response.data);
            onSuccess(response, stats, loadContext, details);
          },
        }));
      }
    };
    const hls = new Hls({
      loader: watchingLoader,
      liveSyncDurationCount: 3,
      // One live playlist is enough to start: the edge is where playing begins.
      initialLiveManifestSize: 1,
      startFragPrefetch: true,
      xhrSetup: function (xhr, url) {
        xhr.open('GET', relayed(url), true);
      },
    });
    engine = { destroy: function () { hls.destroy(); } };
    hls.on(Hls.Events.ERROR, function (event, data) {
      if (mine === generation)
        onHlsError(hls, data);
    });
    hls.on(Hls.Events.MANIFEST_PARSED, function (event, data) {
      (data.levels || []).forEach(function (level) {
        const codec = (level.audioCodec || '').toLowerCase();
        if (/^(ac-3|ec-3)/.test(codec))
          noteAudio(sniff.canPlayAudio(codec === 'ac-3' ? 'AC-3' : 'E-AC-3') ? '' : (codec === 'ac-3' ? 'AC-3' : 'E-AC-3'));
      });
      startPlaying();
    });
    hls.loadSource(channel.src);
    hls.attachMedia(video);
  }

  function onHlsError(hls, data) {
    if (!data.fatal)
      return;   // hls.js retries those itself
    const Hls = window.Hls;
    if (data.type === Hls.ErrorTypes.MEDIA_ERROR)
      return recoverMedia(hls);
    if (data.details === Hls.ErrorDetails.MANIFEST_PARSING_ERROR)
      return fail('不支持的格式：不是 HLS 播放列表');
    if (data.type === Hls.ErrorTypes.NETWORK_ERROR) {
      const response = data.response || {};
      const status = response.code || 0;
      const unreachable = status === 502 && data.networkDetails
        && data.networkDetails.getResponseHeader && data.networkDetails.getResponseHeader('X-Relay-Error');
      const manifest = data.details === Hls.ErrorDetails.MANIFEST_LOAD_ERROR
        || data.details === Hls.ErrorDetails.MANIFEST_LOAD_TIMEOUT;
      if (manifest || status === schemeRefusedStatus)
        return failWithStatus(status, !!unreachable || status === 0);
      return retryLater(reasonForStatus(status, !!unreachable || status === 0));
    }
    if (!started)
      return fail('不支持的格式（' + data.details + '）');
    retryLater('播放出错（' + data.details + '）');
  }

  // hls.js's advice: recover once, then once more with the other audio codec, then start over.
  function recoverMedia(hls) {
    const now = Date.now();
    if (now - lastRecoverAt > stallLimitMs) {
      lastRecoverAt = now;
      hls.recoverMediaError();
    } else if (now - lastSwapAt > stallLimitMs) {
      lastSwapAt = now;
      hls.swapAudioCodec();
      hls.recoverMediaError();
    } else if (!started) {
      fail('不支持的格式：无法解码此流');
    } else {
      retryLater('解码错误');
    }
  }

  // ---- DASH: dash.js -------------------------------------------------------------------------

  // dash.js is the largest of the players and the least needed: it loads with the first DASH
  // stream, and the page is ready the sooner.
  function loadScript(name) {
    return new Promise(function (resolve) {
      const script = document.createElement('script');
      script.src = name;
      script.onload = resolve;
      script.onerror = resolve;
      document.head.appendChild(script);
    });
  }

  function playDash() {
    if (!window.dashjs) {
      const mine = generation;
      return loadScript('dash.mediaplayer.min.js').then(function () {
        if (mine === generation)
          startDash();
      });
    }
    startDash();
  }

  function startDash() {
    const dashjs = window.dashjs;
    if (!dashjs || !window.MediaSource)
      return fail('不支持的格式：此播放器不能播放 DASH');
    state.kind = 'dash';
    const mine = generation;
    const player = dashjs.MediaPlayer().create();
    player.updateSettings({
      debug: { logLevel: dashjs.Debug.LOG_LEVEL_WARNING },
      streaming: {
        delay: { liveDelayFragmentCount: 2 },
        buffer: { fastSwitchEnabled: true },
      },
    });
    player.extend('RequestModifier', function () {
      return {
        modifyRequestHeader: function (xhr) { return xhr; },
        modifyRequestURL: function (url) { return isWebAddress(url) ? relayed(url) : url; },
      };
    }, true);
    engine = { destroy: function () { player.reset(); } };
    player.on(dashjs.MediaPlayer.events.ERROR, function (e) {
      if (mine !== generation)
        return;
      const error = e.error || {};
      const status = (error.data && error.data.request && error.data.request.status)
        || (error.data && error.data.status) || 0;
      if (status >= 400)
        return failWithStatus(status, false);
      if (error.code === dashjs.MediaPlayer.errors.MANIFEST_LOADER_PARSING_FAILURE_ERROR_CODE)
        return fail('不支持的格式：不是 DASH 清单');
      if (!started)
        return fail('不支持的格式（' + (error.message || error.code || 'DASH') + '）');
      retryLater('播放出错');
    });
    player.initialize(video, channel.src, true);
  }

  // ---- starting and watching --------------------------------------------------------------

  function start() {
    teardown();
    lastTime = -1;
    lastProgressAt = Date.now();
    show('connecting', '正在连接…', '');
    watchFirstFrame();
    const kind = kindFromAddress(channel.src);
    if (kind === 'hls')
      playHls();
    else if (kind === 'dash')
      playDash();
    else if (kind === 'file')
      playFile();
    else
      probe();
  }

  function restart() {
    state.restarts += 1;
    start();
  }

  // A live stream can stop without any error: the server stops sending, or the buffer runs
  // dry and never refills. Playback that should be moving but is not gets started again.
  function watchdog() {
    if (!channel.src || state.phase === 'failed' || state.phase === 'refused' || state.phase === 'retrying')
      return;
    // A held archive stands still, and one played to its end is over, not stalled.
    if (held || (channel.archive && video.ended)) {
      lastProgressAt = Date.now();
      return;
    }
    const now = Date.now();
    if (bodyEnded && bufferedAhead() < 0.5)
      return retryLater('直播中断');
    if (video.currentTime !== lastTime) {
      lastTime = video.currentTime;
      lastProgressAt = now;
      return;
    }
    if (now - lastProgressAt > (started ? stallLimitMs : firstPictureLimitMs))
      retryLater(started ? '直播中断' : '连接超时');
  }

  function bufferedAhead() {
    const ranges = video.buffered;
    for (let i = 0; i < ranges.length; i++)
      if (ranges.start(i) <= video.currentTime + 0.1 && video.currentTime < ranges.end(i))
        return ranges.end(i) - video.currentTime;
    return 0;
  }

  function markPlaying() {
    if (!channel.src || state.phase === 'failed' || state.phase === 'refused')
      return;
    started = true;
    show('playing', '', '');
  }

  video.addEventListener('playing', markPlaying);
  video.addEventListener('timeupdate', function () {
    if (video.currentTime > 0 && !video.paused && state.phase !== 'playing')
      markPlaying();
    if (state.phase === 'playing')
      attempt = 0;
  });
  function onStarved() {
    if (state.phase === 'playing')
      show('buffering', '正在缓冲…', '');
  }
  video.addEventListener('waiting', onStarved);
  video.addEventListener('stalled', onStarved);
  video.addEventListener('error', function () {
    if (state.kind === 'file' && video.hasAttribute('src'))
      onFileError();
  });

  // The program hands each channel here; the page and its players stay loaded.
  function play(next) {
    teardown();
    channel = { src: String(next.src || '').trim(), name: String(next.name || ''), session: Number(next.session) || 0,
                archive: next.archive === true };
    started = false;
    held = false;
    attempt = 0;
    state.note = '';
    state.kind = '';
    state.firstFrameAt = 0;
    state.session = channel.session;
    if (!isWebAddress(channel.src)) {
      channel.src = '';
      refuse('频道地址不是 http 或 https 地址');
      return;
    }
    start();
  }

  // Nothing plays: black, no word (the page waits out of sight for its first stream).
  function stop() {
    teardown();
    channel = { src: '', name: '', session: 0, archive: false };
    held = false;
    state.phase = 'idle';
    overlay.hidden = true;
  }

  // The program's level, 0 to 1; it mutes the whole page itself. A muted element (an autoplay
  // that was refused sound) is heard again once the program sets a level.
  function setVolume(level) {
    const v = Number(level);
    if (!isFinite(v))
      return;
    video.volume = Math.min(1, Math.max(0, v));
    video.muted = false;
  }

  // An archive held where it is, and going on from there.
  function pause() {
    if (!channel.archive)
      return;
    held = true;
    video.pause();
  }

  function resume() {
    if (!channel.archive || !held)
      return;
    held = false;
    lastProgressAt = Date.now();
    startPlaying();
  }

  // Seconds forward (back when negative) within what the archive holds; held, it stays held.
  function seekBy(seconds) {
    const step = Number(seconds);
    const ranges = video.seekable;
    if (!channel.archive || !isFinite(step) || !ranges.length)
      return;
    const first = ranges.start(0);
    const last = Math.max(first, ranges.end(ranges.length - 1) - 0.5);
    video.currentTime = Math.min(last, Math.max(first, video.currentTime + step));
    lastProgressAt = Date.now();
    if (video.paused)
      startPlaying();   // one played to its end goes on from the new place
  }

  window.chengyuPlayer = {
    play: play,
    stop: stop,
    setVolume: setVolume,
    pause: pause,
    resume: resume,
    seekBy: seekBy,
    reload: function () {
      if (channel.src) {
        attempt = 0;
        restart();
      }
    },
  };

  window.setInterval(watchdog, 1000);
  const params = new URLSearchParams(window.location.search);
  if (params.has('idle'))
    stop();
  else
    play({ src: params.get('src') || '', name: params.get('name') || '', session: params.get('session'),
           archive: params.get('archive') === '1' });
})();
