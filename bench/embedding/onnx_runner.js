// The ONNX Runtime side of encoder_onnx.py: one text of TOKENS tokens (identifiers 5, 6, ...), batch 1,
// run again and again for SECONDS after a warm-up on the CPU with THREADS threads for the operators.
// Prints "texts_per_second <n>" and "vector <v0> <v1> ...", as encoder_runner does.
//
//   node onnx_runner.js NODE_MODULES MODEL.onnx TOKENS SECONDS THREADS
'use strict';

const path = require('path');

async function main() {
    const [modules, model, tokenText, secondsText, threadsText] = process.argv.slice(2);
    if (!threadsText) {
        console.error('usage: node onnx_runner.js NODE_MODULES MODEL.onnx TOKENS SECONDS THREADS');
        process.exit(2);
    }
    const ort = require(path.join(modules, 'onnxruntime-node'));
    const tokens = Number(tokenText);
    const session = await ort.InferenceSession.create(model, {
        executionProviders: ['cpu'],
        graphOptimizationLevel: 'all',
        executionMode: 'sequential',
        intraOpNumThreads: Number(threadsText),
        interOpNumThreads: 1,
    });
    const ids = new BigInt64Array(tokens);
    const mask = new BigInt64Array(tokens);
    for (let index = 0; index < tokens; ++index) {
        ids[index] = BigInt(5 + index);
        mask[index] = 1n;
    }
    const feeds = {
        input_ids: new ort.Tensor('int64', ids, [1, tokens]),
        attention_mask: new ort.Tensor('int64', mask, [1, tokens]),
    };
    let output;
    for (let warmUp = 0; warmUp < 3; ++warmUp)
        output = await session.run(feeds);
    const seconds = Number(secondsText);
    const start = process.hrtime.bigint();
    let texts = 0;
    let elapsed = 0;
    while (texts < 3 || elapsed < seconds) {
        output = await session.run(feeds);
        ++texts;
        elapsed = Number(process.hrtime.bigint() - start) / 1e9;
    }
    console.log(`texts_per_second ${(texts / elapsed).toFixed(3)}`);
    console.log('vector ' + Array.from(output.sentence_vector.data, (value) => value.toPrecision(7)).join(' '));
}

main().catch((error) => {
    console.error(`onnx_runner: ${error.message}`);
    process.exit(1);
});
