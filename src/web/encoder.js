// Encodes a picture as a PNG data URI away from the page's thread, so that the page stays
// responsive, and shows a redaction at once, while a whole screenshot is written again.
onmessage = async ({ data: { job, bitmap } }) => {
  try {
    const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
    const context = canvas.getContext('2d');
    if (!context) throw new Error('the browser gave no canvas to draw on');
    context.drawImage(bitmap, 0, 0);
    bitmap.close();
    const blob = await canvas.convertToBlob({ type: 'image/png' });
    postMessage({ job, uri: new FileReaderSync().readAsDataURL(blob) });
  } catch (error) {
    postMessage({ job, error: error && error.message ? error.message : String(error) });
  }
};
