// Cutting and rewriting a picture with the browser's own image decoding and canvas PNG encoding.
// The editor says which pixels to keep, or rewrites them itself; this only decodes, copies and
// encodes, and keeps the one picture the editor asks it to hold decoded.
import { encodePng } from './encoding.js';
import { bitmapOfText } from './sources.js';

export function picturesAdapter(editor, pictures) {
  const text = new TextDecoder();
  // The picture held decoded: its text, and the promise of a canvas of its pixels. An edit of
  // that very picture starts from the canvas instead of decoding megabytes again.
  let held = null;

  // The picture's pixels: those of the picture the canvas shows when it is that one, decoded
  // from its blob away from the page's thread, else decoded from the text.
  const decode = (uri) => {
    for (const [token, shown] of pictures.texts) {
      if (shown === uri) return pictures.bitmap(token);
    }
    return bitmapOfText(uri);
  };

  // A canvas holding the picture's pixels at its own size, read back often.
  const canvasOf = (picture) => {
    const canvas = document.createElement('canvas');
    canvas.width = picture.width;
    canvas.height = picture.height;
    const context = canvas.getContext('2d', { willReadFrequently: true });
    if (!context) throw new Error('the browser gave no canvas to draw on');
    context.drawImage(picture, 0, 0);
    return canvas;
  };

  // A canvas of the picture, or a rejection with `undecodable` set when it will not decode.
  const canvasFor = (uri) => decode(uri).then(canvasOf, () => {
    throw Object.assign(new Error(''), { undecodable: true });
  });

  const hold = (uri, ready) => {
    held = { uri, ready };
    // A picture held but never edited must not report its failure as unhandled.
    ready.catch(() => {});
  };

  const pixelsOf = (uri) => {
    if (held && held.uri === uri) {
      const { ready } = held;
      // An edit changes the canvas: it is held again under its new text once that is known.
      held = null;
      return ready;
    }
    return canvasFor(uri);
  };

  const reason = (error) => (error && error.message ? error.message : String(error));

  return {
    // `bytes` is a view of the editor's own memory, good only until the editor next runs: it is
    // read into a string before anything else happens.
    cutPicture(job, bytes) {
      decode(text.decode(bytes)).then((picture) => {
        const plan = editor.pictureDecoded(job, picture.width, picture.height);
        if (plan === null) return;
        const [left, top, width, height] = plan;
        let uri;
        try {
          const canvas = document.createElement('canvas');
          canvas.width = width;
          canvas.height = height;
          const context = canvas.getContext('2d');
          if (!context) throw new Error('the browser gave no canvas to draw on');
          // Unscaled, from the planned corner; what lies past the picture stays transparent.
          context.drawImage(picture, -left, -top);
          uri = canvas.toDataURL('image/png');
          // A canvas the browser could not hold encodes as the empty "data:,".
          if (!uri.startsWith('data:image/png')) {
            throw new Error(`the browser could not encode a picture of ${width} by ${height} pixels`);
          }
        } catch (error) {
          editor.pictureFailed(job, false, reason(error));
          return;
        }
        editor.pictureCut(job, uri);
      }, () => editor.pictureFailed(job, true, ''));
    },

    // The editor rewrites the planned pixels in its own memory; they go back where they came from
    // and the whole picture is encoded again.
    editPicture(job, bytes) {
      const uri = text.decode(bytes);
      pixelsOf(uri).then(async (canvas) => {
        const plan = editor.pictureDecoded(job, canvas.width, canvas.height);
        if (plan === null) return;
        const [left, top, width, height] = plan;
        const context = canvas.getContext('2d', { willReadFrequently: true });
        const area = context.getImageData(left, top, width, height);
        editor.picturePixels(job).set(area.data);
        editor.pictureRewrite(job);
        area.data.set(editor.picturePixels(job));
        context.putImageData(area, left, top);
        // A worker encodes it, so that the page draws the redaction meanwhile.
        const encoded = await encodePng(canvas);
        hold(encoded, Promise.resolve(canvas));
        editor.pictureCut(job, encoded);
      }).catch((error) => {
        editor.pictureFailed(job, Boolean(error && error.undecodable), reason(error));
      });
    },

    // Decodes the picture now, so that an edit of it need not wait; null lets it go.
    holdPicture(bytes) {
      if (bytes === null) {
        held = null;
        return;
      }
      const uri = text.decode(bytes);
      if (held && held.uri === uri) return;
      hold(uri, canvasFor(uri));
    },
  };
}
