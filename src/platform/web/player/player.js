// The stream player page, bundled with the program. Its own address carries the stream ("src")
// and the channel's name ("name") as query parameters. Both are used only as data (a media
// source, textContent), never as markup or script. The program refuses addresses that are not
// http or https before it loads this page; the page checks again so that it is safe on its own.
//
// hls.js reads playlists and segments through the page's own origin (/stream?url=…), which the
// program fetches for it: web servers seldom allow other origins to read their streams. The
// video element loads plain files itself, as media needs no such permission.
'use strict';

(function () {
  const params = new URLSearchParams(window.location.search);
  const address = (params.get('src') || '').trim();
  const channelName = params.get('name') || '';

  const video = document.getElementById('video');
  const overlay = document.getElementById('overlay');
  const channelLine = document.getElementById('channel');
  const messageLine = document.getElementById('message');

  // A live stream gets no progress for this long: it is started again. The first picture may
  // take longer: the playlist, a segment and the decoder all come first.
  const stallLimitMs = 10000;
  const firstPictureLimitMs = 30000;
  // Waits before each further attempt after a failure; the last one repeats.
  const backoffMs = [2000, 4000, 8000, 16000, 30000];

  // What the page is doing, for whoever embeds it: the program's tests read it.
  //   phase: connecting | buffering | playing | retrying | failed | refused
  const state = (window.playerState = { phase: 'connecting', message: '', restarts: 0 });

  let hls = null;
  let started = false;        // a frame has played since the page opened
  let attempt = 0;            // failures in a row, for the backoff
  let retryTimer = 0;
  let lastTime = -1;
  let lastProgressAt = Date.now();
  let lastRecoverAt = 0;
  let lastSwapAt = 0;

  function show(phase, text) {
    state.phase = phase;
    state.message = text;
    channelLine.textContent = channelName;
    messageLine.textContent = text;
    overlay.classList.toggle('failed', phase === 'failed' || phase === 'refused');
    overlay.hidden = phase === 'playing';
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

  // hls: a playlist; file: what the engine plays itself; probe: no telling from the name, so
  // HLS is tried first and the engine after it.
  function streamKind(text) {
    const path = new URL(text).pathname.toLowerCase();
    if (/\.m3u8?$/.test(path))
      return 'hls';
    if (/\.(mp4|m4v|webm|ogv|ogg|mov|mp3|aac|ts|mts|flv)$/.test(path))
      return 'file';
    return 'probe';
  }

  function relayed(url) {
    return '/stream?url=' + encodeURIComponent(url);
  }

  // The HTTP status of an address (0: it cannot be reached), asked of the program, since a
  // relayed request that fails carries none. XMLHttpRequest: fetch() takes no custom scheme.
  function statusOf(url) {
    return new Promise(function (resolve) {
      const xhr = new XMLHttpRequest();
      xhr.open('GET', '/probe?url=' + encodeURIComponent(url), true);
      xhr.onload = function () { resolve(parseInt(xhr.responseText, 10) || 0); };
      xhr.onerror = function () { resolve(0); };
      xhr.send();
    });
  }

  // hls.js's loader, asking through the page's origin. The answer keeps the address hls.js asked
  // for, against which a playlist's relative segment addresses are resolved.
  function relayingLoader() {
    const Base = window.Hls.DefaultConfig.loader;
    return class extends Base {
      load(context, config, callbacks) {
        const asked = context.url;
        const onSuccess = callbacks.onSuccess;
        super.load(context, config, Object.assign({}, callbacks, {
          onSuccess: function (response, stats, loadContext, details) {
            response.url = asked;
            onSuccess(response, stats, loadContext, details);
          },
        }));
      }
    };
  }

  function reasonForStatus(status) {
    if (status >= 400)
      return 'HTTP 状态 ' + status;
    return '网络错误：无法连接到服务器';
  }

  function fail(reason) {
    teardown();
    show('failed', '无法播放：' + reason);
  }

  function retryLater(reason) {
    teardown();
    const wait = backoffMs[Math.min(attempt, backoffMs.length - 1)];
    attempt += 1;
    show('retrying', reason + '，' + Math.round(wait / 1000) + ' 秒后重试…');
    retryTimer = window.setTimeout(restart, wait);
  }

  function teardown() {
    window.clearTimeout(retryTimer);
    retryTimer = 0;
    if (hls) {
      hls.destroy();
      hls = null;
    }
    if (video.hasAttribute('src')) {
      video.removeAttribute('src');
      video.load();
    }
  }

  function restart() {
    teardown();
    state.restarts += 1;
    lastTime = -1;
    lastProgressAt = Date.now();
    show('connecting', '正在连接…');
    start();
  }

  function startPlaying() {
    // Autoplay with sound may be refused; a muted picture is better than none.
    const played = video.play();
    if (played && played.catch) {
      played.catch(function () {
        video.muted = true;
        video.play().catch(function () {});
      });
    }
  }

  // The engine's own player: plain files, and streams HLS could not read.
  function playFile() {
    video.src = address;
    startPlaying();
  }

  // The engine names no HTTP status for a failed media load; asking once more tells a missing
  // file from a format the engine cannot play.
  function explainFileError() {
    const code = video.error ? video.error.code : 0;
    if (code === MediaError.MEDIA_ERR_DECODE)
      return Promise.resolve({ retry: started, reason: '解码错误' });
    return statusOf(address).then(function (status) {
      if (status === 0 || status >= 400)
        return { retry: status === 0 || status >= 500, reason: reasonForStatus(status) };
      if (code === MediaError.MEDIA_ERR_NETWORK)
        return { retry: true, reason: '网络错误' };
      return { retry: false, reason: '不支持的格式' };
    });
  }

  function playHls(whenNotAPlaylist) {
    if (!window.Hls || !window.Hls.isSupported()) {
      if (video.canPlayType('application/vnd.apple.mpegurl'))
        return playFile();
      return fail('不支持的格式：此播放器不能播放 HLS');
    }
    hls = new window.Hls({
      liveSyncDurationCount: 3,
      loader: relayingLoader(),
      xhrSetup: function (xhr, url) {
        xhr.open('GET', relayed(url), true);
      },
    });
    hls.on(window.Hls.Events.ERROR, function (event, data) {
      onHlsError(data, whenNotAPlaylist);
    });
    hls.on(window.Hls.Events.MANIFEST_PARSED, startPlaying);
    hls.loadSource(address);
    hls.attachMedia(video);
  }

  function onHlsError(data, whenNotAPlaylist) {
    if (!data.fatal)
      return;   // hls.js retries those itself
    const Hls = window.Hls;
    if (data.type === Hls.ErrorTypes.MEDIA_ERROR)
      return recoverMedia();
    if (data.details === Hls.ErrorDetails.MANIFEST_PARSING_ERROR) {
      if (whenNotAPlaylist) {
        teardown();
        return whenNotAPlaylist();
      }
      return fail('不支持的格式：不是 HLS 播放列表');
    }
    if (data.type === Hls.ErrorTypes.NETWORK_ERROR) {
      const failedUrl = (data.context && data.context.url) || (data.frag && data.frag.url) || address;
      const manifest = data.details === Hls.ErrorDetails.MANIFEST_LOAD_ERROR
        || data.details === Hls.ErrorDetails.MANIFEST_LOAD_TIMEOUT;
      teardown();
      show('connecting', '正在连接…');
      return statusOf(failedUrl).then(function (status) {
        // An address that answers but sends no playlist in time may be an endless stream.
        if (manifest && whenNotAPlaylist && status >= 200 && status < 400)
          return whenNotAPlaylist();
        // A playlist that is missing or forbidden from the start is a wrong address; anything
        // else may pass, and a live channel is expected to come back.
        if (!started && manifest && status >= 400 && status < 500)
          fail(reasonForStatus(status));
        else
          retryLater(reasonForStatus(status));
      });
    }
    if (!started)
      return fail('不支持的格式（' + data.details + '）');
    retryLater('播放出错（' + data.details + '）');
  }

  // hls.js's advice: recover once, then once more with the other audio codec, then start over.
  function recoverMedia() {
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

  function start() {
    const kind = streamKind(address);
    if (kind === 'hls')
      playHls(null);
    else if (kind === 'file')
      playFile();
    else
      playHls(playFile);
  }

  function onVideoError() {
    if (hls || !video.hasAttribute('src'))
      return;   // hls.js reports its own errors; a torn-down source is no error
    explainFileError().then(function (outcome) {
      if (outcome.retry)
        retryLater(outcome.reason);
      else
        fail(outcome.reason);
    });
  }

  // A live stream can stop without any error: the server stops sending, or the buffer runs
  // dry and never refills. Playback that should be moving but is not gets started again.
  function watchdog() {
    if (state.phase === 'failed' || state.phase === 'refused' || state.phase === 'retrying')
      return;
    const now = Date.now();
    if (video.currentTime !== lastTime) {
      lastTime = video.currentTime;
      lastProgressAt = now;
      return;
    }
    if (now - lastProgressAt > (started ? stallLimitMs : firstPictureLimitMs))
      retryLater(started ? '直播中断' : '连接超时');
  }

  video.addEventListener('playing', function () {
    started = true;
    show('playing', '');
  });
  video.addEventListener('timeupdate', function () {
    if (video.currentTime > 0 && !video.paused && state.phase !== 'playing') {
      started = true;
      show('playing', '');
    }
    if (state.phase === 'playing')
      attempt = 0;
  });
  function onStarved() {
    if (state.phase === 'playing')
      show('buffering', '正在缓冲…');
  }
  video.addEventListener('waiting', onStarved);
  video.addEventListener('stalled', onStarved);
  video.addEventListener('error', onVideoError);

  if (!isWebAddress(address)) {
    show('refused', '无法播放：频道地址不是 http 或 https 地址');
    return;
  }
  show('connecting', '正在连接…');
  window.setInterval(watchdog, 1000);
  start();
})();
