// What a stream is, told from its first bytes and its Content-Type, and what MPEG-TS carries:
// pure functions over bytes, shared by the player's parts.
'use strict';

window.streamSniff = (function () {
  const packetSize = 188;

  function startsWithText(bytes, text) {
    let i = 0;
    if (bytes[0] === 0xEF && bytes[1] === 0xBB && bytes[2] === 0xBF)
      i = 3;   // a byte order mark
    while (i < bytes.length && (bytes[i] === 0x20 || bytes[i] === 0x0A || bytes[i] === 0x0D || bytes[i] === 0x09))
      i++;
    for (let k = 0; k < text.length; k++)
      if (bytes[i + k] !== text.charCodeAt(k))
        return false;
    return true;
  }

  // The offset of the first of three packets in step, or -1.
  function tsOffset(bytes) {
    for (let i = 0; i < packetSize && i + 2 * packetSize < bytes.length; i++)
      if (bytes[i] === 0x47 && bytes[i + packetSize] === 0x47 && bytes[i + 2 * packetSize] === 0x47)
        return i;
    if (bytes.length < 3 * packetSize && bytes[0] === 0x47 && (bytes.length <= packetSize || bytes[packetSize] === 0x47))
      return 0;
    return -1;
  }

  // hls | dash | mpegts | flv | file (the engine's own player) | page (a web page, no stream)
  function kindOf(contentType, bytes) {
    const type = (contentType || '').toLowerCase();
    if (type.includes('mpegurl') || startsWithText(bytes, '#EXTM3U'))
      return 'hls';
    const head = new TextDecoder('latin1').decode(bytes.subarray(0, 2048));
    if (type.includes('dash+xml') || (startsWithText(bytes, '<') && head.includes('<MPD')))
      return 'dash';
    if (tsOffset(bytes) >= 0 || type.includes('mp2t'))
      return 'mpegts';
    if (startsWithText(bytes, 'FLV'))
      return 'flv';
    if (type.startsWith('text/html') || startsWithText(bytes, '<'))
      return 'page';
    return 'file';
  }

  const unplayableAudio = { 0x81: 'AC-3', 0x87: 'E-AC-3' };
  const audioDescriptors = { 0x6A: 'AC-3', 0x7A: 'E-AC-3' };

  function payloadStart(bytes, at) {
    const control = (bytes[at + 3] >> 4) & 0x3;
    let start = at + 4;
    if (control === 2 || control === 3)
      start += 1 + bytes[at + 4];
    return (control === 1 || control === 3) ? start : -1;
  }

  // Walks the PAT and PMT sections in bytes (whole packets from `offset`) and calls onStream
  // (packet bytes, index of the stream's entry, stream type, descriptors' tags) for each stream.
  function walkPrograms(bytes, offset, pmtPids, onStream) {
    for (let at = offset; at + packetSize <= bytes.length; at += packetSize) {
      if (bytes[at] !== 0x47 || !(bytes[at + 1] & 0x40))
        continue;   // no section starts in this packet
      const pid = ((bytes[at + 1] & 0x1F) << 8) | bytes[at + 2];
      let p = payloadStart(bytes, at);
      if (p < 0)
        continue;
      p += 1 + bytes[p];   // pointer field
      const end = Math.min(at + packetSize, p + 3 + (((bytes[p + 1] & 0x0F) << 8) | bytes[p + 2]) - 4);
      if (pid === 0 && bytes[p] === 0x00) {
        for (let i = p + 8; i + 4 <= end; i += 4) {
          const program = (bytes[i] << 8) | bytes[i + 1];
          if (program !== 0)
            pmtPids.add(((bytes[i + 2] & 0x1F) << 8) | bytes[i + 3]);
        }
      } else if (pmtPids.has(pid) && bytes[p] === 0x02) {
        let i = p + 12 + (((bytes[p + 10] & 0x0F) << 8) | bytes[p + 11]);
        while (i + 5 <= end) {
          const infoLength = ((bytes[i + 3] & 0x0F) << 8) | bytes[i + 4];
          const tags = [];
          for (let d = i + 5; d + 2 <= i + 5 + infoLength && d < end; d += 2 + bytes[d + 1])
            tags.push(bytes[d]);
          onStream(i, bytes[i], tags);
          i += 5 + infoLength;
        }
      }
    }
  }

  // Tracks an MPEG-TS stream's programs across its pieces: the sound formats this engine cannot
  // play are named once found, and hide() takes such a stream out of the programme table so
  // that a player that would fail on it plays the picture alone.
  class TsPrograms {
    constructor() {
      this.pmtPids = new Set();
      this.unplayable = '';
    }
    formatOf(type, tags) {
      if (unplayableAudio[type])
        return unplayableAudio[type];
      if (type === 0x06)
        for (const tag of tags)
          if (audioDescriptors[tag])
            return audioDescriptors[tag];
      return '';
    }
    look(bytes, hide) {
      const offset = tsOffset(bytes);
      if (offset < 0)
        return;
      walkPrograms(bytes, offset, this.pmtPids, (i, type, tags) => {
        const format = this.formatOf(type, tags);
        if (!format || canPlayAudio(format))
          return;
        this.unplayable = format;
        if (hide)
          bytes[i] = 0xFF;   // a stream type no player knows, so it is left alone
      });
    }
  }

  function canPlayAudio(format) {
    const codec = format === 'AC-3' ? 'ac-3' : 'ec-3';
    return window.MediaSource && MediaSource.isTypeSupported('audio/mp4; codecs="' + codec + '"');
  }

  return { kindOf: kindOf, TsPrograms: TsPrograms, canPlayAudio: canPlayAudio };
})();
